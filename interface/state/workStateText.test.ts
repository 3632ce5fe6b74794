import { describe, expect, test } from "vitest";
import { workStateText } from "./workStateText";

const snapshot = { markers: [{ id: "a", x: -0, y: 1e21 }], scenarioPlacements: [], commands: [{ id: "c", text: "Zeile 1\nZeile 2\t\"zitiert\" \\ \u0001 „ä“ →" }], vehicleStatuses: {} };
const entries: unknown[] = [
  { id: "lage-1", at: "2026-01-05T08:05:07.000Z", text: "Lagefilm gestartet", snapshot },
  { id: "lage-2", at: "2026-01-05T08:06:00.000Z", text: "leer", snapshot: { markers: [], nested: { deep: [[], {}, [1, [2, { x: NaN }]]] } } },
  null,
  "kein Eintrag",
  undefined,
];

function record(lageEntries: unknown[], extra: Record<string, unknown> = {}) {
  return {
    format: "brevolan-arbeitsstand",
    version: 2,
    savedAt: "2026-01-05T08:06:00.000Z",
    mapImage: "data:image/png;base64," + "QUJD".repeat(2000),
    mapConfiguration: { name: "Werk", widthMeters: 1000.5, extra: undefined },
    markers: [],
    assignments: {},
    lageEntries,
    positionText: "Noch keine Position übernommen",
    showMapDetails: true,
    gone: undefined,
    savePath: "C:\\Daten\\Lage.json",
    ...extra,
  };
}

describe("work state text", () => {
  test("is the whole-record writer's text, for any content, again after changes", async () => {
    // Enough entries for the text to be made in several portions.
    const long = Array.from({ length: 300 }, (_, i) => ({ at: "2026-01-05T08:05:07.000Z", text: "„Einheit“", id: `lage-${i}`, snapshot: { ...snapshot, markers: Array.from({ length: 70 }, (_, n) => ({ id: `e-${n}`, x: i })) } }));
    const cases: Record<string, unknown>[] = [{}, { gone: undefined }, record([]), record(entries), record(entries, { mapImage: null, markers: [{ id: "b" }] }), record([...entries, { id: "neu" }]), record([...long, ...entries])];
    for (const value of cases) expect((await workStateText(value)).join("")).toBe(JSON.stringify(value, null, 2));
  });
});
