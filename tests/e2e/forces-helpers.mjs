// Page helpers of the force-structure tests: the structure manager, its dialogs and the stored pool.
import { chooseFile, enterWorkspace, readStoredRecord, waitForRecord } from "./helpers.mjs";

export const manager = (page) => page.getByRole("dialog", { name: "Strukturverwaltung" });
export const messageLine = (page) => manager(page).locator(".structure-message");
export const vehicleEditor = (page, index) => manager(page).locator(".vehicle-editor").nth(index);

/** Opens the structure manager from the start screen, once the start-up save has happened. */
export async function openManager(page) {
  await page.locator(".start-screen").waitFor();
  await waitForRecord(page);
  await page.getByRole("button", { name: "Strukturverwaltung" }).click();
  await manager(page).waitFor();
}

/** Waits for the stored pool (with the record) to satisfy the test. */
export function waitForPool(page, test) {
  return waitForRecord(page, (record) => test(record.watchPool, record));
}

/** The crew a vehicle editor shows: each level-3 card's kind and name with its level-4 rows. */
export function crewShown(page, vehicleIndex) {
  return vehicleEditor(page, vehicleIndex)
    .locator(".crew-card")
    .evaluateAll((cards) =>
      cards.map((card) => {
        const [head, ...members] = [...card.querySelectorAll(".crew-row")].map((row) => [row.querySelector("select").value, row.querySelector("input").value]);
        return [...head, members];
      }),
    );
}

/** Loads a backup made from the stored record with the given changes, from the workspace. */
export async function loadBackupWith(page, changes) {
  const record = await readStoredRecord(page);
  const file = Buffer.from(JSON.stringify({ ...record, ...changes }));
  await chooseFile(page, () => page.getByRole("button", { name: "Laden" }).click(), "stand.brevlo.json", file);
  // Done once every changed key is stored as the file gave it.
  await waitForRecord(page, (stored) => Object.entries(changes).every(([key, value]) => JSON.stringify(stored[key]) === JSON.stringify(value)), 30_000, { journal: false });
}

export { enterWorkspace };
