/** A data URL's declared type and bytes. */
export interface DataUrlContent {
  type: string;
  bytes: Uint8Array;
}

const dataUrlHead = /^data:([^,;]*)((?:;[^,;]*)*?)(;base64)?,/i;

// The PNG signature as the first characters of its base64.
const pngInBase64 = "iVBORw0KGgo";

function base64Bytes(text: string): Uint8Array {
  const fromBase64 = (Uint8Array as { fromBase64?: (text: string) => Uint8Array }).fromBase64;
  if (fromBase64) return fromBase64(text);
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

/**
 * The base64 data URL of bytes of a type, where the engine encodes it at once; undefined
 * where it has no such encoder. It takes a tenth of the time a file reader needs for a map.
 */
export function base64DataUrl(bytes: Uint8Array, type: string): string | undefined {
  const toBase64 = (bytes as { toBase64?: () => string }).toBase64;
  return toBase64 ? `data:${type};base64,${toBase64.call(bytes)}` : undefined;
}

/**
 * A data URL's declared type and its bytes; undefined when it is no readable data URL. With
 * `pngHeaderOnly`, a PNG's bytes are only its first ones, which hold its header: decoding the
 * base64 of a large map takes a tenth of a second or more.
 */
export function dataUrlContent(dataUrl: string, { pngHeaderOnly = false } = {}): DataUrlContent | undefined {
  const head = dataUrlHead.exec(dataUrl);
  if (!head) return undefined;
  let body = dataUrl.slice(head[0].length);
  if (head[3] && pngHeaderOnly && body.startsWith(pngInBase64)) {
    // 256 characters hold 192 bytes, the 33 of the signature and header chunk with room for line breaks.
    body = body.slice(0, 256).replace(/\s+/g, "");
    body = body.slice(0, body.length - (body.length % 4));
  }
  try {
    const bytes = head[3] ? base64Bytes(body) : new TextEncoder().encode(decodeURIComponent(body));
    return { type: head[1], bytes };
  } catch {
    return undefined;
  }
}
