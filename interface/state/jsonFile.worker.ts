// Reads, decodes, parses and measures a chosen JSON file away from the page's thread, and
// sends its content back in pieces.
import { jsonContentOf } from "./jsonContent";
import type { JsonWorkerMessage } from "./jsonFileReader";
import { piecesOf } from "./jsonPieces";
import { decodeText } from "./readTextFile";

const post = (message: JsonWorkerMessage) => self.postMessage(message);

self.onmessage = async (event: MessageEvent<Blob>) => {
  let text: string;
  try {
    text = decodeText(new Uint8Array(await event.data.arrayBuffer()));
  } catch {
    post({ kind: "unreadable" });
    return;
  }
  const content = jsonContentOf(text);
  if (content.kind !== "parsed") {
    post(content);
    return;
  }
  for (const piece of piecesOf(content.value)) post(piece);
  post({ kind: "done" });
};
