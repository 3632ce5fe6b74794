// Two pages of one browser share the database, and each save writes the whole record and
// removes the journal pages it no longer uses: a second page saving its older copy would
// point the record at pages the first had removed. So one page at a time holds this lock,
// for as long as it lives, and only the holder writes.

const lockName = "brevolan-daten";

let holding = false;

/** This page holds the lock: no other page of the program writes the database meanwhile. */
export const holdsDatabaseLock = () => holding;

export interface DatabaseLock {
  /** Whether this page held the lock at once; false when another page holds it. */
  atOnce: Promise<boolean>;
  /** Fulfils once this page holds the lock, which it keeps until it ends. */
  held: Promise<void>;
}

export function requestDatabaseLock(locks: LockManager | undefined = globalThis.navigator?.locks): DatabaseLock {
  // Without Web Locks the check each save makes of the stored record stands alone.
  if (!locks) return { atOnce: Promise.resolve(true), held: Promise.resolve() };
  let answer!: (atOnce: boolean) => void;
  let hold!: () => void;
  const atOnce = new Promise<boolean>((resolve) => (answer = resolve));
  const held = new Promise<void>((resolve) => (hold = resolve));
  const keepForever = () => {
    holding = true;
    hold();
    return new Promise<never>(() => undefined);
  };
  const unavailable = () => {
    answer(true);
    hold();
  };
  locks
    .request(lockName, { ifAvailable: true }, (lock) => {
      answer(lock !== null);
      if (lock !== null) return keepForever();
      locks.request(lockName, keepForever).catch(unavailable);
      return undefined;
    })
    .catch(unavailable);
  return { atOnce, held };
}
