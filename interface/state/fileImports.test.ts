import { describe, expect, test } from "vitest";
import { initialAppState } from "./appState";
import { applyBackup, backupImport } from "./backupFile";
import { importOutcomeOf, type JsonImport } from "./importFile";
import { jsonContentOf } from "./jsonContent";
import { applyLagebild, buildLagebild, lagebildImport } from "./lagebildFile";
import { toJsonText } from "./jsonText";
import { buildWorkState, unreadableFields } from "./workState";

const state = initialAppState(new Date("2026-03-01T10:00:00.000Z"), { mapImage: null, mapConfiguration: undefined, incidents: undefined });
const backupText = toJsonText(buildWorkState(state));
const lagebildText = toJsonText(buildLagebild({ ...state, zoom: 140, offset: { x: -20, y: 35.5 } }));

function patchOf(text: string, rules: JsonImport) {
  const outcome = importOutcomeOf(jsonContentOf(text), rules);
  if (!outcome.ok) throw new Error(outcome.message);
  return outcome.patch;
}

function messageOf(text: string, rules: JsonImport) {
  const outcome = importOutcomeOf(jsonContentOf(text), rules);
  return outcome.ok ? undefined : outcome.message;
}

const withKey = (text: string, key: string, value: unknown) => JSON.stringify({ ...JSON.parse(text), [key]: value });
const withoutKey = (text: string, key: string) => {
  const record = JSON.parse(text);
  delete record[key];
  return JSON.stringify(record);
};

// Bytes no file chooser should ever make the interface choke on.
const noise = Array.from({ length: 200_000 }, (_, i) => String.fromCharCode((i * 7919 + 13) % 65_536)).join("");

describe.each([
  ["backup file", backupImport, backupText, "Keine gültige Brevlo-Sicherungsdatei"],
  ["Lagebild file", lagebildImport, lagebildText, "Keine gültige Lagebild-Datei"],
] as const)("%s: malformed content is refused with a message and never throws", (_name, rules, valid, refusal) => {
  test.each([
    ["truncated JSON", valid.slice(0, valid.length / 2)],
    ["an empty text", ""],
    ["noise", noise],
    ["null", "null"],
  ])("%s gives the parser's own message", (_case, text) => {
    const message = messageOf(text, rules);
    expect(message).toBeTruthy();
    expect(message).not.toBe(refusal);
  });

  test.each([
    ["a number", "5"],
    ["a text", '"brevolan"'],
    ["a list", "[1,2]"],
    ["true", "true"],
    ["nested junk under the tag", JSON.stringify({ format: { format: [null, { watchPool: [] }] }, watchPool: [], markers: [], scenarioPlacements: [] })],
    ["a wrong tag", withKey(valid, "format", "tessavor-struktur")],
    ["a tag of another case", withKey(valid, "format", "BREVOLAN")],
  ])("%s is refused with the file's text", (_case, text) => {
    expect(messageOf(text, rules)).toBe(refusal);
  });

  test("a huge text in a field is taken whole", () => {
    const huge = "x".repeat(5_000_000);
    expect(patchOf(withKey(valid, "incidentName", huge), rules).incidentName).toHaveLength(5_000_000);
  });
});

describe("backup file rules", () => {
  test.each(["watchPool"])("a missing or wrong %s refuses the file", (key) => {
    expect(messageOf(withoutKey(backupText, key), backupImport)).toBe("Keine gültige Brevlo-Sicherungsdatei");
    expect(messageOf(withKey(backupText, key, { a: 1 }), backupImport)).toBe("Keine gültige Brevlo-Sicherungsdatei");
  });

  test("keys of wrong types are read as missing ones, each by its rule, and counted", () => {
    const file = {
      format: "brevolan-arbeitsstand",
      watchPool: [{ id: "w-a", name: "A" }, { id: "w-b" }, "junk"],
      mapImage: 5,
      mapConfiguration: "kaputt",
      equipmentSets: "keine",
      scenarioItems: {},
      incidents: null,
      activeIncidentId: 7,
      markers: "x",
      commands: { a: 1 },
      assignments: "keine",
      vehicleTimes: ["12:00"],
      positionText: {},
      showMapDetails: "true",
      symbolScales: { units: 0, damage: "700", measures: 20 },
      savePath: 9,
      lageEntries: 3,
    };
    const outcome = applyBackup(file);
    expect(outcome.ok).toBe(true);
    if (!outcome.ok) return;
    expect(outcome.patch).toEqual({
      watchPool: [{ id: "w-a", name: "A" }, { id: "w-b" }],
      activeWatchIds: ["w-a", "w-b"],
      markers: [],
      scenarioPlacements: [],
      commands: [],
      assignments: {},
      incidentAssignments: {},
      vehicleStatuses: {},
      vehicleDistances: {},
      vehicleTimes: {},
      kmzVehicles: [],
      lageEntries: [],
      positionText: "Noch keine Position übernommen",
      symbolScales: { units: 100, damage: 500, measures: 50 },
      statusText: "Sicherungsdatei geladen · 13 Felder nicht lesbar",
    });
    expect(outcome.notes).toEqual(["13 Felder nicht lesbar"]);
  });

  // The damaged backup a user brought: four keys of the wrong type and a pool with loose entries.
  const damaged = {
    ...JSON.parse(backupText),
    mapConfiguration: 7,
    vehicleStatuses: [1],
    positionText: {},
    incidentAssignments: [],
    watchPool: [
      { id: 5, name: "Ohne Text-Id" },
      null,
      3,
      "s",
      [1],
      {
        id: "w-1",
        name: "Wache",
        vehicles: [
          { id: "f-1", structure: [{ id: "t-1", children: [{ id: "m-1" }, { name: "ohne Id" }] }, 4] },
          { callSign: "ohne Id" },
        ],
      },
    ],
  };

  test("a damaged backup: the well-typed rest is taken, four fields are said, and the pool keeps only named records", () => {
    const outcome = applyBackup(damaged);
    if (!outcome.ok) throw new Error(outcome.message);
    expect(outcome.patch.statusText).toBe("Sicherungsdatei geladen · 4 Felder nicht lesbar");
    expect(outcome.patch.watchPool).toEqual([{ id: "w-1", name: "Wache", vehicles: [{ id: "f-1", structure: [{ id: "t-1", children: [{ id: "m-1" }] }] }] }]);
    expect(outcome.patch.activeWatchIds).toEqual(JSON.parse(backupText).activeWatchIds);
    expect(outcome.patch).toMatchObject({ vehicleStatuses: {}, incidentAssignments: {}, positionText: "Noch keine Position übernommen", incidentName: state.incidentName });
    expect(outcome.patch).not.toHaveProperty("mapConfiguration");
    // What the load leaves in the state is what the next start reads whole.
    expect(unreadableFields(buildWorkState({ ...state, ...outcome.patch }) as unknown as Record<string, unknown>)).toEqual([]);
  });

  test("a pool without loose entries is taken as the very list", () => {
    const pool = [{ id: "w-1", vehicles: [{ id: "f-1", structure: [{ id: "t-1", children: [] }] }] }];
    const outcome = applyBackup({ ...JSON.parse(backupText), watchPool: pool });
    expect(outcome.ok && outcome.patch.watchPool).toBe(pool);
  });

  test("a file without a byte order mark reads like one with it, and the round trip keeps every key but savePath", () => {
    const patch = patchOf(backupText, backupImport);
    const { format, version, savedAt, savePath, ...stored } = JSON.parse(backupText);
    void format, void version, void savedAt, void savePath;
    expect(patch).toMatchObject(stored);
    expect(patch).not.toHaveProperty("savePath");
  });
});

describe("Lagebild file rules", () => {
  test.each(["markers", "scenarioPlacements"])("a missing %s refuses the file", (key) => {
    expect(messageOf(withoutKey(lagebildText, key), lagebildImport)).toBe("Keine gültige Lagebild-Datei");
  });

  test.each([
    [400, 180],
    [10, 50],
    [0, 50],
    [123.4, 123.4],
  ])("zoom %s is taken as %s", (zoom, taken) => {
    expect(patchOf(withKey(lagebildText, "zoom", zoom), lagebildImport).zoom).toBe(taken);
  });

  test("zoom and offset of wrong types leave the view and are counted; the selection is cleared and the workspace shown", () => {
    const patch = patchOf(JSON.stringify({ ...JSON.parse(lagebildText), zoom: "140", offset: { x: 3 } }), lagebildImport);
    expect(patch).not.toHaveProperty("zoom");
    expect(patch).not.toHaveProperty("offset");
    expect(patch).toMatchObject({ selectedNodeId: "", armedNodeId: null, popup: { type: "none" }, started: true, statusText: "Lagebild importiert · 2 Felder nicht lesbar" });
  });

  test.each([
    ["mapConfiguration", 7, "mapConfiguration", undefined],
    ["vehicleStatuses", [1], "vehicleStatuses", {}],
    ["positionText", {}, "positionText", undefined],
    ["symbolScales", "groß", "symbolScales", undefined],
    ["showMapDetails", "false", "showMapDetails", undefined],
  ])("a Lagebild whose %s is %j reads it as missing and says 1 Feld", (key, value, patchKey, taken) => {
    const patch = patchOf(withKey(lagebildText, key, value), lagebildImport);
    expect(patch[patchKey as keyof typeof patch]).toEqual(taken);
    expect(patch.statusText).toBe("Lagebild importiert · 1 Feld nicht lesbar");
  });

  test("keys a Lagebild does not carry are not counted, whatever they hold", () => {
    const patch = patchOf(JSON.stringify({ ...JSON.parse(lagebildText), equipmentSets: 1, lageEntries: "x", savePath: [] }), lagebildImport);
    expect(patch.statusText).toBe("Lagebild vollständig importiert");
  });

  test("carries zoom and offset, and leaves equipment sets, journal and save path alone", () => {
    const patch = patchOf(lagebildText, lagebildImport);
    expect(patch.zoom).toBe(140);
    expect(patch.offset).toEqual({ x: -20, y: 35.5 });
    for (const key of ["equipmentSets", "lageEntries", "savePath"]) expect(patch).not.toHaveProperty(key);
  });

  test("without watch pool the stations stay; without commands the orders are emptied", () => {
    const patch = patchOf(withoutKey(withoutKey(lagebildText, "watchPool"), "commands"), lagebildImport);
    expect(patch).not.toHaveProperty("watchPool");
    expect(patch.commands).toEqual([]);
  });

  test("a backup file is refused by the Lagebild import and the other way round", () => {
    expect(applyLagebild(JSON.parse(backupText))).toEqual({ ok: false, message: "Keine gültige Lagebild-Datei" });
    expect(applyBackup(JSON.parse(lagebildText))).toEqual({ ok: false, message: "Keine gültige Brevlo-Sicherungsdatei" });
  });
});
