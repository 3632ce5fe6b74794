import { isRecord } from "./guards";

// The work state can be many megabytes: a map image of up to 15 MB, and a journal whose
// every entry holds a whole copy of the situation. Copying all of it into the database
// on every save would hold the page for seconds, so these two values are put in as Blobs,
// which the database stores by reference. Each Blob is made once and kept: the image's
// per image, in pieces with pauses between them (encoding a large text at once blocks as
// well); the journal's from one Blob per entry, since entries never change once written.
// At start both are read back into their ordinary form.

const pieceLength = 512 * 1024;
const entriesPerPause = 25;
const pause = () => new Promise((resolve) => setTimeout(resolve, 0));

let imageBlob: { text: string; blob: Promise<Blob> } | undefined;
const entryBlobs = new WeakMap<object, Blob>();

async function blobOfText(text: string): Promise<Blob> {
  const pieces: Blob[] = [];
  for (let start = 0; start < text.length; start += pieceLength) {
    if (start > 0) await pause();
    pieces.push(new Blob([text.slice(start, start + pieceLength)]));
  }
  return new Blob(pieces, { type: "text/plain" });
}

function imageBlobOf(mapImage: string): Promise<Blob> {
  if (imageBlob?.text !== mapImage) imageBlob = { text: mapImage, blob: blobOfText(mapImage) };
  return imageBlob.blob;
}

function entryPart(entry: unknown): BlobPart {
  if (!isRecord(entry)) return JSON.stringify(entry) ?? "null";
  let blob = entryBlobs.get(entry);
  if (!blob) {
    blob = new Blob([JSON.stringify(entry)]);
    entryBlobs.set(entry, blob);
  }
  return blob;
}

/** The journal as one JSON list, made of the entries' kept Blobs. */
async function journalBlobOf(entries: readonly unknown[]): Promise<Blob> {
  const parts: BlobPart[] = ["["];
  let made = 0;
  for (const [index, entry] of entries.entries()) {
    if (index > 0) parts.push(",");
    if (isRecord(entry) && !entryBlobs.has(entry) && ++made % entriesPerPause === 0) await pause();
    parts.push(entryPart(entry));
  }
  parts.push("]");
  return new Blob(parts, { type: "application/json" });
}

interface LargeValues {
  mapImage: unknown;
  lageEntries: unknown;
}

/** Starts making the stored form of new large values while the autosave waits out its pause. */
export function prepareStoredForm(values: LargeValues): void {
  if (typeof values.mapImage === "string") void imageBlobOf(values.mapImage);
  if (Array.isArray(values.lageEntries)) void journalBlobOf(values.lageEntries);
}

export async function toStoredForm<T extends LargeValues>(record: T): Promise<T> {
  return {
    ...record,
    mapImage: typeof record.mapImage === "string" ? await imageBlobOf(record.mapImage) : record.mapImage,
    lageEntries: Array.isArray(record.lageEntries) ? await journalBlobOf(record.lageEntries) : record.lageEntries,
  };
}

export async function fromStoredForm(record: unknown): Promise<unknown> {
  if (!isRecord(record)) return record;
  const read = { ...record };
  if (read.mapImage instanceof Blob) read.mapImage = await read.mapImage.text();
  if (read.lageEntries instanceof Blob) read.lageEntries = JSON.parse(await read.lageEntries.text());
  return read;
}
