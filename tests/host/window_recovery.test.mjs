// In the real window: the host comes back from a killed page process, ends on request
// whatever dialog is open, and asks before the save dialog's added extension names a
// file that exists.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { closeAndMeasure, killGroup, makeHome, pageProcesses, requestClose, startHost, waitForWindow, xwin } from "./window_harness.mjs";

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

test("a killed page process is replaced: the interface is back within 5 s with the stored state, and a note says so", async () => {
  const home = makeHome();
  const host = startHost(home, {
    body: `
      const stored = await window.fixture.getValue("stand");
      if (!stored) {
        await window.fixture.putValue("stand", "Stand vor dem Abbruch");
        report({ step: "stored" });
      } else {
        report({ step: "back", value: stored, probe: "notice" });
      }`,
  });
  await host.next("stored");
  waitForWindow();
  const [page] = pageProcesses(host);
  assert.ok(page, "the page process was found");
  const killed = performance.now();
  process.kill(page, "SIGKILL");
  const back = await host.next("back", 10000);
  const ms = performance.now() - killed;
  assert.ok(ms < 5000, `back after ${Math.round(ms)} ms`);
  assert.equal(back.value, "Stand vor dem Abbruch");
  assert.match((await host.next("notice")).text, /^Die Anzeige wurde unerwartet beendet und neu geladen\./);
  // The window still takes input and still closes as it should.
  const end = await closeAndMeasure(host);
  assert.equal(end.code, 0);
});

// The save dialog open, and in one case GTK's own error message inside it.
for (const [how, inner] of [["SIGTERM", false], ["close request", false], ["SIGTERM", true]]) {
  test(`a ${how} while the save dialog is open${inner ? " with an error message of its own" : ""} ends the process within 3.5 s`, async () => {
    const home = makeHome();
    const host = startHost(home, {
      body: `
        report({ step: "asking" });
        const answer = await window.brevolanHost.invoke("choose_save_path", { defaultName: "a.json", extension: "json" });
        report({ step: "answered", answer });`,
    });
    await host.next("asking");
    waitForWindow();
    xwin("wait", "Speichern unter", "10000");
    if (inner) {
      // A name in a folder that does not exist: GTK answers with a message dialog of its own.
      xwin("type", "Speichern unter", "/fehlt/ganz/sicher/a.json");
      await pause(1500);
    }
    const start = performance.now();
    if (how === "SIGTERM") killGroup(host.child, "SIGTERM");
    else requestClose();
    const end = await Promise.race([host.exited, pause(10000).then(() => ({ at: Infinity }))]);
    const ms = end.at - start;
    assert.ok(ms < 3500, `the process ended after ${Math.round(ms)} ms`);
    assert.equal(end.code, 0);
  });
}

test("a typed name that the added extension turns into an existing file's is replaced only after the user agrees", async () => {
  const home = makeHome();
  const existing = path.join(home, "Lageprojekt.json");
  fs.writeFileSync(existing, "anderer Stand");
  const host = startHost(home, {
    body: `
      const ask = () => window.brevolanHost.invoke("choose_save_path", { defaultName: "Lageprojekt-Einsatz.brevlo.json", extension: "json" });
      report({ step: "declined", answer: await ask() });
      report({ step: "agreed", answer: await ask() });
      report({ step: "new", answer: await ask() });`,
  });
  waitForWindow();
  for (const [step, typed, confirm] of [
    ["declined", "Lageprojekt", "cancel"],
    ["agreed", "Lageprojekt", "replace"],
    ["new", "Neu", null],
  ]) {
    xwin("wait", "Speichern unter", "10000");
    // The dialog completes a typed name to that of an existing file; the user takes the
    // completion back before pressing Return.
    xwin("type", "Speichern unter", path.join(home, typed), "Shift_L+End", "Delete", "Return");
    if (confirm) {
      xwin("wait", "Datei ersetzen", "10000");
      // Return takes the default button, Ersetzen; closing the question declines.
      if (confirm === "replace") xwin("type", "Datei ersetzen", "");
      else xwin("close", "Datei ersetzen");
    }
    const answer = (await host.next(step)).answer;
    assert.equal(answer, step === "declined" ? null : path.join(home, `${typed}.json`), step);
  }
  assert.equal(fs.readFileSync(existing, "utf8"), "anderer Stand", "choosing alone writes nothing");
  killGroup(host.child, "SIGKILL");
  await host.exited;
});
