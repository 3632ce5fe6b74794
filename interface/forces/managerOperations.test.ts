import { describe, expect, it } from "vitest";
import { acceptStructure, closeStructureManager, editorStation, messageLine, openStructureManager } from "./managerOperations";
import type { Station } from "./records";
import { startWatchPool } from "./sampleStation";

describe("structure manager", () => {
  it("opens from the start screen and returns there on closing", () => {
    expect(openStructureManager()).toEqual({ structureManagerFromStart: true, started: true, structureManagerOpen: true });
    expect(closeStructureManager({ structureManagerFromStart: true })).toEqual({ structureManagerOpen: false, structureManagerFromStart: false, started: false });
    expect(closeStructureManager({ structureManagerFromStart: false })).toEqual({ structureManagerOpen: false });
    expect(acceptStructure({ structureManagerFromStart: true }).structureMessage).toBe("Auswahl wurde in die Brevolan übernommen.");
  });

  it("counts the active stations until the first message", () => {
    expect(messageLine({ structureMessage: null, activeWatchIds: ["wache-1"] })).toBe("1 Wache für die Brevolan ausgewählt.");
    expect(messageLine({ structureMessage: null, activeWatchIds: [] })).toBe("0 Wachen für die Brevolan ausgewählt.");
    expect(messageLine({ structureMessage: "X", activeWatchIds: [] })).toBe("X");
  });

  it("shows the chosen station, else the pool's first", () => {
    const other: Station = { ...startWatchPool[0]!, id: "w2" };
    const pool = [null, ...startWatchPool, other] as unknown as Station[];
    expect(editorStation({ watchPool: pool, structureEditorStationId: "w2" })).toBe(other);
    expect(editorStation({ watchPool: pool, structureEditorStationId: "weg" })).toBe(startWatchPool[0]);
    expect(editorStation({ watchPool: [], structureEditorStationId: "wache-1" })).toBeUndefined();
  });
});
