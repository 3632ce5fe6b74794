// The web view's local database: one store of work-state records (the current one, and any
// record a start could not read, kept aside), and one of journal entries, one record each.

const databaseName = "brevolan-daten";
const databaseVersion = 2;
export const workStateStore = "arbeitsstaende";
export const entryStore = "lagefilm-eintraege";
export const currentKey = "aktueller-arbeitsstand";
const keptKeyPrefix = "aufbewahrter-arbeitsstand-";

/** The key under which a record is kept aside at the given moment (or its ISO text); such keys sort by time. */
export function keptKey(at: Date | string): string {
  return keptKeyPrefix + (typeof at === "string" ? at : at.toISOString());
}

export const keptKeys = () => IDBKeyRange.bound(keptKeyPrefix, keptKeyPrefix + "\uffff");

/** The moment a kept record was put aside, as ISO text. */
export function keptMoment(key: string): string {
  return key.slice(keptKeyPrefix.length);
}

const blockedPatienceMs = 3000;

function openDatabase(): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    let request: IDBOpenDBRequest;
    try {
      request = indexedDB.open(databaseName, databaseVersion);
    } catch (error) {
      reject(error);
      return;
    }
    // A database of the first version holds one record with the whole journal inside; it
    // is read as it is and written in the new form by the first save.
    request.onupgradeneeded = () => {
      const db = request.result;
      if (!db.objectStoreNames.contains(workStateStore)) db.createObjectStore(workStateStore);
      if (!db.objectStoreNames.contains(entryStore)) db.createObjectStore(entryStore);
    };
    // An upgrade waits while another connection of the older version is open. Such a
    // connection is told to close and mostly does at once, so it is given a moment.
    let blocked: ReturnType<typeof setTimeout> | undefined;
    let gaveUp = false;
    request.onsuccess = () => {
      clearTimeout(blocked);
      // Opened after all, once this read had failed: nobody uses it, and it would block the next upgrade.
      if (gaveUp) request.result.close();
      else resolve(request.result);
    };
    request.onerror = () => {
      clearTimeout(blocked);
      reject(request.error);
    };
    request.onblocked = () => {
      blocked ??= setTimeout(() => {
        gaveUp = true;
        reject(new Error("Lokale Datenbank ist blockiert"));
      }, blockedPatienceMs);
    };
  });
}

// A save started while the page goes away must reach the database within that moment,
// so the connection is opened once and kept; a database deleted or upgraded elsewhere
// closes it, and the next operation opens a new one.
let connection: Promise<IDBDatabase> | undefined;

function sharedConnection(): Promise<IDBDatabase> {
  connection ??= openDatabase().then(
    (db) => {
      const forget = () => {
        db.close();
        connection = undefined;
      };
      db.onversionchange = forget;
      db.onclose = forget;
      return db;
    },
    (error: unknown) => {
      connection = undefined;
      throw error;
    },
  );
  return connection;
}

/** Wraps a request's callback: a failure inside it aborts the transaction, which then rejects with it. */
export type Step = <A extends unknown[]>(callback: (...args: A) => void) => (...args: A) => void;

/**
 * Runs one transaction over both stores; `body` issues its requests and may issue more from
 * their callbacks, each wrapped in `step`. Fulfils with the body's result once the transaction has completed.
 */
export async function transaction<T>(
  mode: IDBTransactionMode,
  body: (stores: { workStates: IDBObjectStore; entries: IDBObjectStore }, transaction: IDBTransaction, step: Step) => T,
): Promise<T> {
  const db = await sharedConnection();
  return new Promise<T>((resolve, reject) => {
    const tx = db.transaction([workStateStore, entryStore], mode);
    let result: T;
    let failure: unknown;
    const fail = (error: unknown) => {
      failure ??= error;
      try {
        tx.abort();
      } catch {
        // Already ending; its own error event follows.
      }
    };
    const step: Step =
      (callback) =>
      (...args) => {
        try {
          callback(...args);
        } catch (error) {
          fail(error);
        }
      };
    tx.oncomplete = () => resolve(result);
    tx.onerror = () => reject(failure ?? tx.error);
    tx.onabort = () => reject(failure ?? tx.error ?? new Error("Vorgang abgebrochen"));
    try {
      result = body({ workStates: tx.objectStore(workStateStore), entries: tx.objectStore(entryStore) }, tx, step);
    } catch (error) {
      fail(error);
    }
  });
}
