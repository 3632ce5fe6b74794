// The rasters drawn of stored SVGs, kept in a database of their own so that a start with a
// stored SVG map shows its raster as quickly as a PNG. A raster is keyed by the SHA-256 of the
// picture's bytes and the box it was drawn for; the SVG itself stays where it is stored, byte
// for byte. Only the latest few are kept: each is a map's millions of pixels.

const databaseName = "brevolan-raster";
const storeName = "raster";
/** How many rasters are kept, the oldest dropped first. */
const keptRasters = 4;

export interface StoredRaster {
  png: Blob;
  aspect: number;
}

interface Entry extends StoredRaster {
  key: string;
  storedAt: number;
}

let database: Promise<IDBDatabase | undefined> | undefined;

function request<T>(asked: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    asked.onsuccess = () => resolve(asked.result);
    asked.onerror = () => reject(asked.error);
  });
}

function opened(): Promise<IDBDatabase | undefined> {
  database ??= new Promise<IDBDatabase | undefined>((resolve) => {
    if (typeof indexedDB === "undefined") return resolve(undefined);
    const asked = indexedDB.open(databaseName, 1);
    asked.onupgradeneeded = () => asked.result.createObjectStore(storeName, { keyPath: "key" });
    asked.onsuccess = () => resolve(asked.result);
    asked.onerror = () => resolve(undefined);
    asked.onblocked = () => resolve(undefined);
  });
  return database;
}

/** The key of a picture's raster for a box; undefined where the page cannot hash. */
export async function rasterKey(svg: Uint8Array, box: { width: number; height: number; maxPixels: number }): Promise<string | undefined> {
  const subtle = globalThis.crypto?.subtle;
  if (!subtle) return undefined;
  const digest = new Uint8Array(await subtle.digest("SHA-256", svg as Uint8Array<ArrayBuffer>));
  const hex = Array.from(digest, (byte) => byte.toString(16).padStart(2, "0")).join("");
  return `${hex}:${Math.round(box.width)}x${Math.round(box.height)}:${box.maxPixels}`;
}

/** The raster kept under the key, if any; a database that cannot be read keeps none. */
export async function storedRaster(key: string): Promise<StoredRaster | undefined> {
  try {
    const db = await opened();
    if (!db) return undefined;
    const entry = (await request(db.transaction(storeName).objectStore(storeName).get(key))) as Entry | undefined;
    return entry?.png && typeof entry.aspect === "number" ? { png: entry.png, aspect: entry.aspect } : undefined;
  } catch {
    return undefined;
  }
}

/** Keeps a raster under its key, dropping the oldest beyond the few kept. */
export async function storeRaster(key: string, raster: StoredRaster): Promise<void> {
  try {
    const db = await opened();
    if (!db) return;
    const store = db.transaction(storeName, "readwrite").objectStore(storeName);
    await request(store.put({ key, ...raster, storedAt: Date.now() } satisfies Entry));
    const entries = (await request(store.getAll())) as Entry[];
    entries.sort((a, b) => b.storedAt - a.storedAt);
    for (const old of entries.slice(keptRasters)) store.delete(old.key);
  } catch {
    // A raster not kept is drawn again at the next start.
  }
}
