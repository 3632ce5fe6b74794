import { jsonContentOf, type JsonFileContent } from "./jsonContent";
import JsonFileWorker from "./jsonFile.worker?worker&inline";
import { createJsonAssembly, type JsonPiece } from "./jsonPieces";
import { readTextFile } from "./readTextFile";

/** What the file worker sends: its pieces and then "done", or why there is no content. */
export type JsonWorkerMessage = JsonPiece | Exclude<JsonFileContent, { kind: "parsed" }> | { kind: "done" };

async function readHere(file: Blob): Promise<JsonFileContent> {
  let text: string;
  try {
    text = await readTextFile(file);
  } catch {
    return { kind: "unreadable" };
  }
  return jsonContentOf(text);
}

function startWorker(): Worker | undefined {
  if (typeof Worker === "undefined") return undefined;
  try {
    return new JsonFileWorker();
  } catch {
    return undefined;
  }
}

/**
 * Reading, parsing and measuring a large file would hold the page for seconds, so a worker
 * does them; where no worker can start or it fails, the file is read here instead.
 */
function readAnyhow(file: Blob): Promise<JsonFileContent> {
  const worker = startWorker();
  if (!worker) return readHere(file);
  return new Promise((resolve) => {
    const assembly = createJsonAssembly();
    const finish = (content: JsonFileContent | Promise<JsonFileContent>) => {
      worker.terminate();
      resolve(content);
    };
    worker.onmessage = (event: MessageEvent<JsonWorkerMessage>) => {
      const message = event.data;
      if (message.kind === "done") finish({ kind: "parsed", value: assembly.value });
      else if (message.kind === "unreadable" || message.kind === "invalid" || message.kind === "tooDeep") finish(message);
      else assembly.add(message);
    };
    const fail = (event: Event) => {
      event.preventDefault();
      finish(readHere(file));
    };
    worker.onerror = fail;
    worker.onmessageerror = fail;
    worker.postMessage(file);
  });
}

let lastRead: Promise<unknown> = Promise.resolve();

/**
 * A chosen file's JSON content. Files are read side by side, but their contents arrive in
 * the order they were chosen, so that a small file chosen after a large one is applied
 * after it, as the user chose them.
 */
export function readJsonFile(file: Blob): Promise<JsonFileContent> {
  const read = readAnyhow(file);
  const inTurn = lastRead.then(() => read);
  lastRead = inTurn;
  return inTurn;
}
