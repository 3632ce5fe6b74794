// Typing in the five dialogs and reaching the next field at once by a click, a double or
// triple click, Tab or Shift+Tab: every character stays in the field it was typed into, and a
// button pressed at once acts on the whole text.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { enterWorkspace, openPage, startSession, waitForRecord } from "./helpers.mjs";

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

const keyDelayMs = 15;

/** Each dialog, from the start screen on: how it opens, its text fields in the order they are typed into, the texts, and how it closes. */
const dialogs = [
  {
    name: "structure manager",
    open: (page) => page.getByRole("button", { name: /Strukturverwaltung/ }).click(),
    fields: (page) => ["Name der Wache", "Organisation", "Adresse"].map((label) => page.locator(".structure-modal").getByLabel(label, { exact: true })),
    texts: ["Feuerwache Neustadt Nord", "Freiwillige Feuerwehr Neustadt", "Hauptstrasse 12, 12345 Neustadt"],
    close: (page) => page.getByRole("button", { name: "Abbrechen" }).click(),
  },
  {
    name: "library editor",
    open: (page) => page.getByRole("button", { name: /Schaddarstellung & Maßnahmen/ }).click(),
    fields: (page) => ["Bezeichnung", "Beschreibung", "Benötigtes Material"].map((label) => page.locator(".scenario-form").getByLabel(label, { exact: true })),
    texts: ["Gasaustritt im Keller", "Starker Gasgeruch im Treppenhaus", "Messgeraet, Atemschutz, Belueftung"],
    close: (page) => page.locator(".scenario-manager").getByRole("button", { name: "Schließen" }).click(),
  },
  {
    name: "command editor",
    open: async (page) => {
      await enterWorkspace(page);
      await page.getByRole("button", { name: "▤ Befehl", exact: true }).click();
    },
    fields: (page) => [page.getByLabel("Befehl für Einheit")],
    texts: ["Brandbekaempfung im Erdgeschoss einleiten und Menschenrettung"],
    close: (page) => page.locator(".command-editor-modal").getByRole("button", { name: "Schließen" }).click(),
  },
  {
    name: "map settings",
    open: (page) => page.getByRole("button", { name: "Karte & Raster" }).click(),
    fields: (page) => [page.locator(".map-settings-modal").getByLabel("Kartenbezeichnung")],
    texts: ["Einsatzkarte Neustadt Nord Gewerbegebiet"],
    close: (page) => page.locator(".map-settings-modal").getByRole("button", { name: "Schließen" }).click(),
  },
  {
    name: "KMZ dialog",
    open: async (page) => {
      await page.getByRole("button", { name: "Kräfte · Mittel · Zeit" }).click();
      for (const vehicle of ["Fahrzeug 1", "Fahrzeug 2"]) await page.locator(".kmz-modal").getByRole("checkbox", { name: vehicle }).check();
    },
    fields: (page) => ["Fahrzeug 1", "Fahrzeug 2"].map((vehicle) => page.getByLabel(`Entfernung ${vehicle}`)),
    texts: ["1250", "875"],
    close: (page) => page.locator(".kmz-modal").getByRole("button", { name: "Schließen" }).click(),
  },
];

/** Presses the key until the field has the focus; the events come in order here, so each press may follow the last at once. */
async function pressUntilFocused(page, key, field) {
  for (let presses = 0; presses < 12; presses++) {
    await page.keyboard.press(key);
    if (await field.evaluate((element) => element === document.activeElement)) return;
  }
  assert.fail(`${key} never reached the field`);
}

const ways = {
  click: (field) => field.click(),
  "double click": (field) => field.dblclick(),
  "triple click": (field) => field.click({ clickCount: 3 }),
  Tab: (field, page) => pressUntilFocused(page, "Tab", field),
  "Shift+Tab": (field, page) => pressUntilFocused(page, "Shift+Tab", field),
};

describe("typing in the dialogs", () => {
  for (const [way, reach] of Object.entries(ways)) {
    test(`every key stays in its field when the next field is reached at once by ${way}`, async () => {
      const { context, page } = await openPage(session);
      const held = {};
      for (const dialog of dialogs) {
        await dialog.open(page);
        const inOrder = dialog.fields(page);
        // A double or triple click is the usual way to replace a field's text.
        const replacing = way.endsWith("click") && way !== "click";
        for (const field of inOrder) await field.fill(replacing ? "Alt" : "");
        const backwards = way === "Shift+Tab";
        const fields = backwards ? [...inOrder].reverse() : inOrder;
        const texts = backwards ? [...dialog.texts].reverse() : dialog.texts;
        await (replacing ? reach(fields[0], page) : fields[0].click());
        for (const [index, text] of texts.entries()) {
          await page.keyboard.type(text, { delay: keyDelayMs });
          if (index + 1 < fields.length) await reach(fields[index + 1], page);
        }
        await page.locator(".drawer-head h2").first().click();
        held[dialog.name] = await Promise.all(fields.map((field) => field.inputValue()));
        assert.deepEqual(held[dialog.name], texts, dialog.name);
        await dialog.close(page);
      }
      await context.close();
    });
  }

  test("a click on \u201e\uff0b Befehl jetzt zuweisen\u201c right after typing gives the order with every character typed", async () => {
    const { context, page } = await openPage(session);
    await enterWorkspace(page);
    const order = "Brandbekaempfung im Erdgeschoss einleiten und Menschenrettung";
    await page.getByRole("button", { name: "▤ Befehl", exact: true }).click();
    await page.getByLabel("Befehl für Einheit").click();
    await page.keyboard.type(order, { delay: keyDelayMs });
    await page.getByRole("button", { name: "＋ Befehl jetzt zuweisen" }).click();
    await page.locator(".drawer-command b").first().waitFor();
    assert.deepEqual(await page.locator(".drawer-command b").allTextContents(), [order]);
    assert.deepEqual((await waitForRecord(page, (r) => r.commands.length > 0)).commands.map((c) => c.text), [order]);
    await context.close();
  });
});
