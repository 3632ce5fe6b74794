// Checks a picture's chunks and image data away from the page's thread: inflating the image
// data of a large map takes most of a second, and on the page's thread it would hold the
// engine's own reading and decoding of the same picture up for that long.
import { isWhole } from "./pictureCheck";
import type { WholeCheckReply, WholeCheckRequest } from "./wholeCheck";

async function bytesOf(picture: WholeCheckRequest["picture"]): Promise<Uint8Array | undefined> {
  if (picture instanceof ArrayBuffer) return new Uint8Array(picture);
  try {
    return new Uint8Array(await picture.arrayBuffer());
  } catch {
    return undefined;
  }
}

self.onmessage = async ({ data }: MessageEvent<WholeCheckRequest>) => {
  const bytes = await bytesOf(data.picture);
  self.postMessage({ id: data.id, whole: bytes !== undefined && (await isWhole(bytes)) } satisfies WholeCheckReply);
};
