import { act, render, screen } from "@testing-library/react";
import { expect, test } from "vitest";
import { StoreContext } from "../state/useAppState";
import { journalStore } from "./journalStore.testing";
import { LagefilmDialog } from "./LagefilmDialog";
import type { LageEntry } from "./records";

const entries = (from: number, count: number): LageEntry[] =>
  Array.from({ length: count }, (_, i) => ({
    id: `lage-${from + i}`,
    at: "2026-01-01T08:00:00.000Z",
    text: `Eintrag ${from + i}`,
    snapshot: { markers: [], scenarioPlacements: [], commands: [], vehicleStatuses: {} },
  }));

test("a long list marks the shown entry across its blocks and shows appended and replaced entries", () => {
  const store = journalStore({ lagefilmOpen: true, lageEntries: entries(0, 150), playbackIndex: 120, ...entries(0, 1)[0]!.snapshot });
  render(
    <StoreContext.Provider value={store}>
      <LagefilmDialog />
    </StoreContext.Provider>,
  );
  const marked = () => [...document.querySelectorAll(".lagefilm-list > button.active strong")].map((node) => node.textContent);
  const rows = () => document.querySelectorAll(".lagefilm-list > button").length;
  expect([rows(), marked()]).toEqual([150, ["Eintrag 120"]]);

  act(() => screen.getByText("Eintrag 99").click());
  expect(marked()).toEqual(["Eintrag 99"]);
  act(() => store.set((s) => ({ lageEntries: [...s.lageEntries, ...entries(150, 1)], playbackIndex: 150 })));
  expect([rows(), marked()]).toEqual([151, ["Eintrag 150"]]);
  act(() => store.set({ lageEntries: entries(500, 2), playbackIndex: -1 }));
  expect([rows(), marked(), screen.getByText("Eintrag 501").tagName]).toEqual([2, [], "STRONG"]);
});
