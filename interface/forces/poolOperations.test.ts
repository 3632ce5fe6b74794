import { describe, expect, it } from "vitest";
import type { AppState } from "../state/appState";
import { startActiveWatchIds, startWatchPool } from "./sampleStation";
import {
  addLevel3Node,
  addLevel4Node,
  addVehicle,
  newStation,
  patchNodeByPath,
  removeLevel3Node,
  removeStation,
  removeVehicle,
  setLevel4Field,
  setVehicleField,
  toggleStationActive,
} from "./poolOperations";
import type { Station } from "./records";

type PoolState = Pick<AppState, "watchPool" | "activeWatchIds">;

function apply(state: PoolState, ...changes: ((s: PoolState) => Partial<AppState>)[]): PoolState {
  return changes.reduce<PoolState>((s, change) => ({ ...s, ...change(s) }), state);
}

const start: PoolState = { watchPool: startWatchPool, activeWatchIds: startActiveWatchIds };

describe("stations", () => {
  it("numbers a new station after the pool's size, leaves it inactive and chooses it in the editor", () => {
    const patch = newStation(start);
    const added = patch.watchPool!.at(-1)!;
    expect(added).toMatchObject({ name: "Neue Wache 2", organization: "Feuerwehr", address: "", vehicles: [] });
    expect(added.id).toMatch(/^wache-\d+-[0-9a-z]{1,7}$/);
    expect(Object.keys(added)).toEqual(["id", "name", "organization", "address", "vehicles"]);
    expect(patch.structureEditorStationId).toBe(added.id);
    expect(patch.activeWatchIds).toBeUndefined();
  });

  it("gives the same number again after a removal", () => {
    const three = apply(start, newStation, newStation);
    expect(three.watchPool.map((s) => s.name)).toEqual(["Wache 1", "Neue Wache 2", "Neue Wache 3"]);
    const second = three.watchPool[1]!.id;
    const again = apply(three, (s) => removeStation(s, second), newStation);
    expect(again.watchPool.map((s) => s.name)).toEqual(["Wache 1", "Neue Wache 3", "Neue Wache 3"]);
  });

  it("removes a station with every occurrence of its id and chooses the first other station", () => {
    const two = apply(start, newStation);
    const other = two.watchPool[1]!.id;
    const patch = removeStation({ ...two, activeWatchIds: ["wache-1", other, "wache-1"] }, "wache-1");
    expect(patch.watchPool!.map((s) => s.id)).toEqual([other]);
    expect(patch.activeWatchIds).toEqual([other]);
    expect(patch.structureEditorStationId).toBe(other);
    expect(removeStation(start, "wache-1")).toEqual({ watchPool: [], activeWatchIds: [], structureEditorStationId: null });
  });

  it("ticks by appending and unticks every occurrence", () => {
    expect(toggleStationActive({ activeWatchIds: ["a", "wache-1", "wache-1"] }, "wache-1")).toEqual({ activeWatchIds: ["a"] });
    expect(toggleStationActive({ activeWatchIds: ["a"] }, "wache-1")).toEqual({ activeWatchIds: ["a", "wache-1"] });
  });

  it("reaches every station sharing an id, as a file may bring them", () => {
    const twins: Station[] = [startWatchPool[0]!, { ...startWatchPool[0]!, name: "Zwilling" }];
    const patch = setVehicleField({ watchPool: twins }, "wache-1", "fahrzeug-1", "crew", "1/3");
    expect(patch.watchPool!.map((s) => s.vehicles[0]!.crew)).toEqual(["1/3", "1/3"]);
  });
});

describe("vehicles and crew nodes", () => {
  it("copies only the records on the path and keeps the others by identity", () => {
    const patch = setVehicleField(start, "wache-1", "fahrzeug-2", "callSign", "  HLF 1 ");
    const [one, two, three] = patch.watchPool![0]!.vehicles;
    expect(two!.callSign).toBe("  HLF 1 ");
    expect(one).toBe(startWatchPool[0]!.vehicles[0]);
    expect(three).toBe(startWatchPool[0]!.vehicles[2]);
    expect(patch.watchPool).not.toBe(startWatchPool);
  });

  it("replaces the pool even when nothing matches", () => {
    const patch = removeVehicle(start, "wache-1", "gibt-es-nicht");
    expect(patch.watchPool).not.toBe(startWatchPool);
    expect(patch.watchPool).toEqual(startWatchPool);
  });

  it("appends new records with their start values", () => {
    const added = apply(
      start,
      (s) => addVehicle(s, "wache-1"),
      (s) => addLevel3Node(s, "wache-1", "fahrzeug-1"),
    );
    const vehicle = added.watchPool[0]!.vehicles[3]!;
    expect(vehicle).toMatchObject({ callSign: "Neues Fahrzeug", type: "", crew: "", equipment: "", structure: [] });
    expect(vehicle.id).toMatch(/^fahrzeug-/);
    const node = added.watchPool[0]!.vehicles[0]!.structure[1]!;
    expect(node).toMatchObject({ name: "Neuer Trupp", kind: "trupp", children: [] });
    expect(node.id).toMatch(/^ebene3-/);
    const withChild = apply(added, (s) => addLevel4Node(s, "wache-1", "fahrzeug-1", node.id));
    const child = withChild.watchPool[0]!.vehicles[0]!.structure[1]!.children[0]!;
    expect(child).toMatchObject({ name: "Neuer Eintrag", kind: "funktion" });
    expect(Object.keys(child)).toEqual(["id", "name", "kind"]);
  });

  it("edits and removes at levels 3 and 4", () => {
    const edited = apply(start, (s) => setLevel4Field(s, "wache-1", "fahrzeug-2", "angriffstrupp-2", "angriffstruppmann-2", "kind", "funktion"));
    expect(edited.watchPool[0]!.vehicles[1]!.structure[1]!.children[1]!.kind).toBe("funktion");
    const removed = apply(start, (s) => removeLevel3Node(s, "wache-1", "fahrzeug-2", "angriffstrupp-2"));
    expect(removed.watchPool[0]!.vehicles[1]!.structure.map((n) => n.id)).toEqual(["fahrzeugfunktionen-2", "wassertrupp-2"]);
  });

  it("carries entries over that are not records, and lists that are not lists", () => {
    const odd = [null, { ...startWatchPool[0]!, vehicles: "kaputt" }] as unknown as Station[];
    const patch = setVehicleField({ watchPool: odd }, "wache-1", "fahrzeug-1", "crew", "1");
    expect(patch.watchPool).toEqual(odd);
    expect(addVehicle({ watchPool: odd }, "wache-1").watchPool![1]!.vehicles).toHaveLength(1);
  });
});

describe("patchNodeByPath", () => {
  it("merges at the level of the deepest key and removes keys given without a value", () => {
    const path = { watchId: "wache-1", vehicleId: "fahrzeug-2", level3Id: "wassertrupp-2", level4Id: "wassertruppmann-2" };
    const signed = apply(start, (s) => patchNodeByPath(s, path, { tacticalSign: "WT" }));
    expect(signed.watchPool[0]!.vehicles[1]!.structure[2]!.children[1]).toEqual({ id: "wassertruppmann-2", name: "Wassertruppmann 2", kind: "mannschaft", tacticalSign: "WT" });
    const cleared = apply(signed, (s) => patchNodeByPath(s, path, { tacticalSign: undefined, tacticalSignImage: undefined }));
    expect(Object.keys(cleared.watchPool[0]!.vehicles[1]!.structure[2]!.children[1]!)).toEqual(["id", "name", "kind"]);
    const station = apply(start, (s) => patchNodeByPath(s, { watchId: "wache-1" }, { tacticalSign: "W" }));
    expect(Object.keys(station.watchPool[0]!)).toEqual(["id", "name", "organization", "address", "vehicles", "tacticalSign"]);
  });
});
