import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { Workspace } from "../frame/Workspace";
import { initialAppState } from "../state/appState";
import { createStore } from "../state/store";
import { StoreContext } from "../state/useAppState";
import { openLibraryManager } from "./libraryOperations";

// Opening from the element palette: the palette is the map's, so its button is stood in
// for by the operation it calls.
describe("library manager opened from the workspace", () => {
  it.each([
    ["Bibliothek übernehmen", () => fireEvent.click(screen.getByText("Bibliothek übernehmen"))],
    ["a mouse-down on the backdrop", (box: HTMLElement) => fireEvent.mouseDown(box.parentElement!)],
  ])("closes by %s and keeps the workspace", (_, close) => {
    const store = createStore(initialAppState(new Date(), { mapImage: null, mapConfiguration: undefined, incidents: undefined }));
    store.set({ started: true, elementPaletteOpen: true, ...openLibraryManager() });
    render(
      <StoreContext.Provider value={store}>
        <Workspace />
      </StoreContext.Provider>,
    );
    const box = screen.getByRole("dialog", { name: "Schaddarstellung & Maßnahmen" });
    expect(box.parentElement!.className).toBe("modal-backdrop scenario-manager-backdrop");
    close(box);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(store.get()).toMatchObject({ started: true, elementPaletteOpen: true, libraryManagerOpen: false, libraryManagerFromStart: false });
  });
});
