// In the real window: the page holds the database's lock and saves as ever, and a stored
// record with one field of the wrong type loads, says so, goes aside at the first save and
// comes back byte for byte.
import { test } from "node:test";
import assert from "node:assert/strict";
import { PROBE_APP, makeHome, startHost } from "./window_harness.mjs";

// Page script, run at every load; a phase in the page's storage tells the loads apart. The
// first saves a situation with a journal, reports the lock, damages the stored record and loads
// again; the second changes the title and restores the record kept aside; the third reports.
const script = `
  const until = async (test) => { for (;;) { const value = await test(); if (value) return value; await new Promise((r) => setTimeout(r, 50)); } };
  const status = () => document.querySelector(".save-indicator")?.textContent ?? "";
  const request = (r) => new Promise((resolve, reject) => { r.onsuccess = () => resolve(r.result); r.onerror = () => reject(r.error); });
  const inStore = async (mode, act) => {
    const db = await request(indexedDB.open("brevolan-daten"));
    try {
      const tx = db.transaction(["arbeitsstaende", "lagefilm-eintraege"], mode);
      const result = await act(tx.objectStore("arbeitsstaende"));
      await new Promise((resolve) => { tx.oncomplete = resolve; if (mode === "readonly") resolve(); });
      return result;
    } finally {
      db.close();
    }
  };
  // The stored record as JSON, its picture read back as text.
  const storedJson = () => inStore("readonly", async (states) => {
    const record = await request(states.get("aktueller-arbeitsstand"));
    if (record?.mapImage instanceof Blob) record.mapImage = await record.mapImage.text();
    return record === undefined ? undefined : JSON.stringify(record);
  });
  const button = (text) => [...document.querySelectorAll("button")].find((b) => b.textContent.includes(text));
  const enter = async () => {
    await until(() => document.querySelector(".start-screen"));
    button("Brevolan").click();
    await until(() => status() !== "Wird geladen …" && status());
  };
  const phase = localStorage.getItem("probe-phase");

  if (phase === null) {
    await enter();
    await until(() => status().startsWith("Automatisch"));
    const locks = await navigator.locks?.query();
    report({ step: "lock", held: locks?.held.map((lock) => lock.name) ?? null });
    const record = JSON.parse(await storedJson());
    const { lageEntryKeys, ...rest } = record;
    const lageEntries = [0, 1, 2].map((n) => ({ id: "lage-" + n, at: new Date(1767258000000 + n * 1000).toISOString(), text: "Stand " + n,
      snapshot: { markers: [], scenarioPlacements: [], commands: [], vehicleStatuses: {} } }));
    const file = new File([JSON.stringify({ ...rest, incidentName: "Großbrand Werk 2", markers: [{ id: "fahrzeug-1", x: 300, y: 200 }], lageEntries })], "k.brevlo.json", { type: "application/json" });
    const input = document.querySelector('input[aria-label="Sicherungsdatei wählen"]');
    const files = new DataTransfer();
    files.items.add(file);
    input.files = files.files;
    input.dispatchEvent(new Event("change", { bubbles: true }));
    await until(async () => JSON.parse((await storedJson()) ?? "{}").lageEntryKeys?.length === 3);
    await inStore("readwrite", async (states) => {
      const stored = await request(states.get("aktueller-arbeitsstand"));
      states.put({ ...stored, ...cfg.damage }, "aktueller-arbeitsstand");
    });
    localStorage.setItem("probe-seeded", await storedJson());
    localStorage.setItem("probe-phase", "damaged");
    location.reload();
  } else if (phase === "damaged") {
    await enter();
    const loaded = status();
    await new Promise((r) => setTimeout(r, 1500));
    const untouched = (await storedJson()) === localStorage.getItem("probe-seeded");
    const field = document.querySelector("#incident");
    field.value = "Neue Lage";
    field.dispatchEvent(new Event("input", { bubbles: true }));
    const saved = await until(() => status().startsWith("Alter Stand aufbewahrt") && status());
    report({ step: "damaged", loaded, untouched, saved, title: document.querySelector("#incident").value });
    document.querySelector('[title="Startseite"]').click();
    await until(() => button("wiederherstellen"));
    localStorage.setItem("probe-phase", "restored");
    button("wiederherstellen").click();
  } else {
    await enter();
    report({ step: "restored", loaded: status(), same: (await storedJson()) === localStorage.getItem("probe-seeded"), title: document.querySelector("#incident").value });
  }`;

for (const [field, damage] of [
  ["watchPool", { watchPool: "kaputt" }],
  ["lageEntries", { lageEntryKeys: "kaputt" }],
  ["mapConfiguration", { mapConfiguration: "kaputt" }],
]) {
  test(`a stored ${field} of the wrong type: the rest loads, the status line says so, the first save keeps the record aside, and restoring gives it back byte for byte`, { skip: !PROBE_APP && "no interface build" }, async () => {
    const host = startHost(makeHome(), { exe: PROBE_APP, body: script, cfg: { damage } });
    assert.deepEqual((await host.next("lock", 60000)).held, ["brevolan-daten"], "the page holds the lock while it saves");
    const damaged = await host.next("damaged", 60000);
    assert.deepEqual(damaged, { step: "damaged", loaded: "Arbeitsstand geladen · 1 Feld nicht lesbar", untouched: true, saved: "Alter Stand aufbewahrt (Startseite)", title: "Neue Lage" });
    const restored = await host.next("restored", 60000);
    assert.deepEqual(restored, { step: "restored", loaded: "Arbeitsstand geladen · 1 Feld nicht lesbar", same: true, title: "Großbrand Werk 2" });
  });
}
