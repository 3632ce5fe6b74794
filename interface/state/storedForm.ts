// A map image of up to 15 MB, copied into the database on every save, would hold the
// page for longer than a frame, so it is put in as a Blob, which the database stores by
// reference, and read back as text at start. The Blob is made once per image, in pieces
// with pauses between them, since encoding a large text at once blocks as well.

const pieceLength = 512 * 1024;
/** Lets the page have its turn before a long piece of work goes on. */
export const nextTurn = () => new Promise((resolve) => setTimeout(resolve, 0));

let imageBlob: { text: string; blob: Promise<Blob> } | undefined;

async function blobOfText(text: string): Promise<Blob> {
  const pieces: Blob[] = [];
  for (let start = 0; start < text.length; start += pieceLength) {
    if (start > 0) await nextTurn();
    pieces.push(new Blob([text.slice(start, start + pieceLength)]));
  }
  return new Blob(pieces, { type: "text/plain" });
}

function imageBlobOf(mapImage: string): Promise<Blob> {
  if (imageBlob?.text !== mapImage) imageBlob = { text: mapImage, blob: blobOfText(mapImage) };
  return imageBlob.blob;
}

/** Starts making the stored form of a new image while the autosave waits out its pause. */
export function prepareStoredForm(values: { mapImage: unknown }): void {
  if (typeof values.mapImage === "string") void imageBlobOf(values.mapImage);
}

export async function toStoredForm<T extends { mapImage: unknown }>(record: T): Promise<T> {
  return typeof record.mapImage === "string" ? { ...record, mapImage: await imageBlobOf(record.mapImage) } : record;
}

/** The record with its picture read back as text; a picture that cannot be read is left out. */
export async function fromStoredForm(record: Record<string, unknown>): Promise<{ record: Record<string, unknown>; pictureUnreadable: boolean }> {
  if (!(record.mapImage instanceof Blob)) return { record, pictureUnreadable: false };
  try {
    return { record: { ...record, mapImage: await record.mapImage.text() }, pictureUnreadable: false };
  } catch {
    const { mapImage: _unreadable, ...rest } = record;
    return { record: rest, pictureUnreadable: true };
  }
}
