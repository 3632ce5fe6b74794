import type { WorkState } from "./workState";

const databaseName = "brevolan-daten";
const storeName = "arbeitsstaende";
const recordKey = "aktueller-arbeitsstand";

function requestResult<T>(request: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

export function openDatabase(): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    let request: IDBOpenDBRequest;
    try {
      request = indexedDB.open(databaseName, 1);
    } catch (error) {
      reject(error);
      return;
    }
    request.onupgradeneeded = () => {
      if (!request.result.objectStoreNames.contains(storeName)) request.result.createObjectStore(storeName);
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
    request.onblocked = () => reject(new Error("Lokale Datenbank ist blockiert"));
  });
}

/** Puts the work state under its one key; fulfils when the transaction has completed. */
export async function saveWorkState(record: WorkState): Promise<void> {
  const db = await openDatabase();
  try {
    await new Promise<void>((resolve, reject) => {
      const transaction = db.transaction(storeName, "readwrite");
      transaction.oncomplete = () => resolve();
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error ?? new Error("Speichern abgebrochen"));
      transaction.objectStore(storeName).put(record, recordKey);
    });
  } finally {
    db.close();
  }
}

export async function loadWorkState(): Promise<unknown> {
  const db = await openDatabase();
  try {
    const transaction = db.transaction(storeName, "readonly");
    return await requestResult(transaction.objectStore(storeName).get(recordKey));
  } finally {
    db.close();
  }
}
