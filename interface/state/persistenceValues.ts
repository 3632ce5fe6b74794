import type { KeptRecord } from "./workStateStorage";

/** Values of the running interface that belong to saving and loading; never stored. */
export interface PersistenceValues {
  /** The start-up read of the local database has ended, well or not. */
  loaded: boolean;
  statusText: string;
  /** The moment of mounting in milliseconds since 1970; never changed. */
  sessionStart: number;
  /**
   * The start read did not read the stored record whole, so the start state must not replace
   * it: nothing is saved before the first change.
   */
  storedRecordUnread: boolean;
  /** The work states kept aside in the database, newest first. */
  keptRecords: KeptRecord[];
  /** The record kept aside at this moment (ISO text) is to be discarded once the user confirms; null when none is asked. */
  discardAsked: string | null;
  /** Another window of the program holds the database: this one saves nothing until it ends. */
  otherWindowHoldsDatabase: boolean;
  /** What the start did besides loading (kept something aside, dropped a change), said by the first save; "" when nothing. */
  startNotice: string;
}

/** The list of kept records with one more, the newest. */
export function withKeptRecord(state: Pick<PersistenceValues, "keptRecords">, kept: KeptRecord): Pick<PersistenceValues, "keptRecords"> {
  return { keptRecords: [kept, ...state.keptRecords] };
}

export function initialPersistenceValues(now: Date): PersistenceValues {
  return { loaded: false, statusText: "Wird geladen …", sessionStart: now.getTime(), storedRecordUnread: false, keptRecords: [], discardAsked: null, otherWindowHoldsDatabase: false, startNotice: "" };
}
