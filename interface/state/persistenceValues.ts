/** Values of the running interface that belong to saving and loading; never stored. */
export interface PersistenceValues {
  /** The start-up read of the local database has ended, well or not. */
  loaded: boolean;
  statusText: string;
  /** The moment of mounting in milliseconds since 1970; never changed. */
  sessionStart: number;
}

export function initialPersistenceValues(now: Date): PersistenceValues {
  return { loaded: false, statusText: "Wird geladen …", sessionStart: now.getTime() };
}
