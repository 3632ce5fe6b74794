import { isRecord } from "./guards";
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

// Copying a map image of many megabytes into the database on every save would hold the
// page for longer than a frame, so the image is kept as a Blob, which the database stores
// by reference, and read back as text at start. The Blob is made once per image, in
// pieces with pauses between them, since encoding a large text at once blocks as well.
const imagePieceLength = 512 * 1024;
let imageBlob: { text: string; blob: Promise<Blob> } | undefined;

async function blobOf(text: string): Promise<Blob> {
  const pieces: Blob[] = [];
  for (let start = 0; start < text.length; start += imagePieceLength) {
    if (start > 0) await new Promise((resolve) => setTimeout(resolve, 0));
    pieces.push(new Blob([text.slice(start, start + imagePieceLength)]));
  }
  return new Blob(pieces, { type: "text/plain" });
}

function storedImage(mapImage: string): Promise<Blob> {
  if (imageBlob?.text !== mapImage) imageBlob = { text: mapImage, blob: blobOf(mapImage) };
  return imageBlob.blob;
}

/** Starts making the stored form of a new image while the autosave waits out its pause. */
export function prepareMapImage(mapImage: string | null): void {
  if (typeof mapImage === "string") void storedImage(mapImage);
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

/** Puts the work state under its one key; fulfils when the transaction has completed. */
export async function saveWorkState(record: WorkState): Promise<void> {
  const stored = typeof record.mapImage === "string" ? { ...record, mapImage: await storedImage(record.mapImage) } : record;
  const db = await sharedConnection();
  await new Promise<void>((resolve, reject) => {
    const transaction = db.transaction(storeName, "readwrite");
    transaction.oncomplete = () => resolve();
    transaction.onerror = () => reject(transaction.error);
    transaction.onabort = () => reject(transaction.error ?? new Error("Speichern abgebrochen"));
    transaction.objectStore(storeName).put(stored, recordKey);
    // Sent at once rather than at the end of the task, which may be the page's last.
    transaction.commit?.();
  });
}

export async function loadWorkState(): Promise<unknown> {
  const db = await sharedConnection();
  const record = await requestResult(db.transaction(storeName, "readonly").objectStore(storeName).get(recordKey));
  if (isRecord(record) && record.mapImage instanceof Blob) return { ...record, mapImage: await record.mapImage.text() };
  return record;
}
