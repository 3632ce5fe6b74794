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
  /** When each work state kept aside in the database was put there (ISO texts), newest first. */
  keptRecords: string[];
  /** What the start did besides loading (kept something aside, dropped a change), said by the first save; "" when nothing. */
  startNotice: string;
}

/** The list of kept records with one more, put aside at the given moment. */
export function withKeptRecord(state: Pick<PersistenceValues, "keptRecords">, keptAt: string): Pick<PersistenceValues, "keptRecords"> {
  return { keptRecords: [keptAt, ...state.keptRecords] };
}

export function initialPersistenceValues(now: Date): PersistenceValues {
  return { loaded: false, statusText: "Wird geladen …", sessionStart: now.getTime(), storedRecordUnread: false, keptRecords: [], startNotice: "" };
}
