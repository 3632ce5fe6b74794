import type { AppState } from "./appState";

/**
 * A file's content either becomes one complete update of the state, with notes of what it
 * left out, or is refused with its message.
 */
export type ImportOutcome = { ok: true; patch: Partial<AppState>; notes?: string[] } | { ok: false; message: string };

export function refused(message: string): ImportOutcome {
  return { ok: false, message };
}
