import { isList, isRecord } from "./guards";

// A parsed file of a hundred megabytes copied between threads in one message would take
// as long to unpack as to parse. It travels in pieces instead, each unpacked in a task of
// its own: the top record field by field, and long lists, at the top or in a top field,
// in runs of items.

export type JsonPiece =
  | { kind: "value"; value: unknown }
  | { kind: "record" }
  | { kind: "list" }
  | { kind: "field"; key: string; value: unknown }
  /** Items appended to the top list (key null) or to the list in a top field. */
  | { kind: "items"; key: string | null; items: unknown[] };

export const itemsPerPiece = 8;

function* itemPieces(key: string | null, list: unknown[]): Generator<JsonPiece> {
  for (let start = 0; start < list.length; start += itemsPerPiece) yield { kind: "items", key, items: list.slice(start, start + itemsPerPiece) };
}

export function* piecesOf(value: unknown): Generator<JsonPiece> {
  if (isList(value)) {
    yield { kind: "list" };
    yield* itemPieces(null, value);
  } else if (isRecord(value)) {
    yield { kind: "record" };
    for (const [key, field] of Object.entries(value)) {
      if (isList(field) && field.length > itemsPerPiece) {
        yield { kind: "field", key, value: [] };
        yield* itemPieces(key, field);
      } else yield { kind: "field", key, value: field };
    }
  } else yield { kind: "value", value };
}

/** Puts the pieces together again, in their order, into the value they came from. */
export function createJsonAssembly() {
  let root: unknown;
  return {
    add(piece: JsonPiece): void {
      if (piece.kind === "value") root = piece.value;
      else if (piece.kind === "record") root = {};
      else if (piece.kind === "list") root = [];
      // Defined, not assigned, so that a field named "__proto__" stays a field as JSON.parse makes it.
      else if (piece.kind === "field") Object.defineProperty(root, piece.key, { value: piece.value, enumerable: true, writable: true, configurable: true });
      else {
        const list = (piece.key === null ? root : (root as Record<string, unknown>)[piece.key]) as unknown[];
        for (const item of piece.items) list.push(item);
      }
    },
    get value(): unknown {
      return root;
    },
  };
}
