import type { Markup } from "./svgMarkup";

// A `use` draws what it refers to once more, and an `feImage` that refers to an element draws
// that element: each such reference counts its target's elements again, `use` of `use` of
// `use` multiplying them, so that a few kilobytes can draw a billion elements.

const referring = new Set(["use", "feImage"]);

/** What an element's reference points to: an element of this file, nothing, or a picture inside the reference. */
function targetOf(markup: Markup, element: number): number | "none" | "inside" {
  if (!referring.has(markup.names[element])) return "none";
  const href = markup.hrefs.get(element);
  if (href === undefined) return "none";
  if (href.startsWith("#")) return markup.ids.get(href.slice(1)) ?? "none";
  // A `use` of a data URL draws another document; an `feImage`'s data URL is an embedded picture.
  return /^data:/i.test(href) && markup.names[element] === "use" ? "inside" : "none";
}

/**
 * How many elements the picture draws, every element once and every referring element its
 * target's count again; undefined when references form a circle or a `use` draws a document
 * of its own, which the count cannot see into.
 */
export function drawnElements(markup: Markup): number | undefined {
  const count = markup.names.length;
  const firstChild = new Int32Array(count).fill(-1);
  const nextSibling = new Int32Array(count).fill(-1);
  for (let element = count - 1; element >= 0; element--) {
    const parent = markup.parents[element];
    if (parent < 0) continue;
    nextSibling[element] = firstChild[parent];
    firstChild[parent] = element;
  }
  const targets: (number | "none")[] = [];
  for (let element = 0; element < count; element++) {
    const target = targetOf(markup, element);
    if (target === "inside") return undefined;
    targets.push(target);
  }
  const drawn = new Float64Array(count);
  // 0: not reached, 1: its parts are being counted, 2: counted.
  const state = new Uint8Array(count);
  const dependsOn = (element: number) => {
    const parts: number[] = [];
    for (let child = firstChild[element]; child !== -1; child = nextSibling[child]) parts.push(child);
    const target = targets[element];
    if (target !== "none") parts.push(target);
    return parts;
  };
  let total = 0;
  for (let root = 0; root < count; root++) {
    if (markup.parents[root] !== -1) continue;
    const stack = [root];
    while (stack.length > 0) {
      const element = stack[stack.length - 1];
      if (state[element] === 2) {
        stack.pop();
        continue;
      }
      const parts = dependsOn(element);
      if (state[element] === 1) {
        drawn[element] = parts.reduce((sum, part) => sum + drawn[part], 1);
        state[element] = 2;
        stack.pop();
        continue;
      }
      state[element] = 1;
      for (const part of parts) {
        if (state[part] === 1) return undefined;
        if (state[part] === 0) stack.push(part);
      }
    }
    total += drawn[root];
  }
  return total;
}
