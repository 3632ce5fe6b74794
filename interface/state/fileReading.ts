import { statusTexts } from "./statusTexts";
import type { AppStore } from "./useAppState";

// A chosen file replaces the work shown once it is read and its pictures judged, which may
// take seconds for a large file. A change made meanwhile would be lost with the old state, so
// the work is held still until then, and the status line says why.

let reading = 0;
let statusBefore = "";

// The engine's own keys (reload, closing the window) stay the user's.
function holdKey(event: KeyboardEvent) {
  event.stopImmediatePropagation();
}

function holdWork(held: boolean) {
  const root = document.getElementById("root");
  root?.toggleAttribute("inert", held);
  root?.setAttribute("aria-busy", String(held));
  document.documentElement.style.cursor = held ? "progress" : "";
  // Shortcuts listen on the window, which an inert tree does not keep from its keys.
  if (held) window.addEventListener("keydown", holdKey, true);
  else window.removeEventListener("keydown", holdKey, true);
}

/**
 * Reads a chosen file with `read`, which takes it or refuses it. Meanwhile the work cannot be
 * changed and the status line says that a file is read; a file that set no text of its own
 * gives the line its text back.
 */
export async function whileFileIsRead<T>(store: AppStore, read: () => Promise<T>): Promise<T> {
  if (reading++ === 0) {
    statusBefore = store.get().statusText;
    holdWork(true);
  }
  store.set({ statusText: statusTexts.fileReading });
  try {
    return await read();
  } finally {
    if (--reading === 0) {
      holdWork(false);
      if (store.get().statusText === statusTexts.fileReading) store.set({ statusText: statusBefore });
    }
  }
}
