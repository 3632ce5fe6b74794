import type { AppState } from "./appState";

/** A file's content either becomes one complete update of the state, or is refused with its message. */
export type ImportOutcome = { ok: true; patch: Partial<AppState> } | { ok: false; message: string };

export function refused(message: string): ImportOutcome {
  return { ok: false, message };
}
