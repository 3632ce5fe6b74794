// Checks a picture's chunks and image data away from the page's thread: inflating the image
// data of a large map takes most of a second, and on the page's thread it would hold the
// engine's own reading and decoding of the same picture up for that long.
import { isWhole } from "./pictureCheck";
import type { WholeCheckReply, WholeCheckRequest } from "./wholeCheck";

self.onmessage = async ({ data }: MessageEvent<WholeCheckRequest>) => {
  self.postMessage({ id: data.id, whole: await isWhole(new Uint8Array(data.picture)) } satisfies WholeCheckReply);
};
