import { describe, expect, it } from "vitest";
import { startWatchPool } from "../forces/sampleStation";
import type { Station } from "../forces/records";
import { selectStructureTree } from "./derived";

describe("selectStructureTree", () => {
  it("keeps the branch of every station whose record stayed, and rebuilds the changed one", () => {
    const other: Station = { ...startWatchPool[0]!, id: "wache-2", name: "Wache 2" };
    const first = selectStructureTree({ watchPool: [startWatchPool[0]!, other], activeWatchIds: ["wache-1", "wache-2"] });
    const renamed = { ...other, name: "Wache Zwei" };
    const second = selectStructureTree({ watchPool: [startWatchPool[0]!, renamed], activeWatchIds: ["wache-1", "wache-2"] });
    expect(second[0]).toBe(first[0]);
    expect(second[1]).not.toBe(first[1]);
    expect(second.map((node) => node.label)).toEqual(["Wache 1", "Wache Zwei"]);
  });
});
