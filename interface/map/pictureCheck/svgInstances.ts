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
 * How many elements the picture's references draw: every referring element itself and its
 * target with all the target holds and draws in turn. The elements a file holds beyond them
 * are not counted. Undefined when references form a circle or a `use` draws a document of
 * its own, which the count cannot see into.
 */
export function drawnByReference(markup: Markup): number | undefined {
  const count = markup.names.length;
  const firstChild = new Int32Array(count).fill(-1);
  const nextSibling = new Int32Array(count).fill(-1);
  for (let element = count - 1; element >= 0; element--) {
    const parent = markup.parents[element];
    if (parent < 0) continue;
    nextSibling[element] = firstChild[parent];
    firstChild[parent] = element;
  }
  const targets = new Int32Array(count).fill(-1);
  for (const element of markup.hrefs.keys()) {
    const target = targetOf(markup, element);
    if (target === "inside") return undefined;
    if (target !== "none") targets[element] = target;
  }
  // What each element draws, itself included; 0: not reached, 1: being counted, 2: counted.
  const drawn = new Float64Array(count);
  const state = new Uint8Array(count);
  let byReference = 0;
  for (let root = 0; root < count; root++) {
    if (markup.parents[root] !== -1) continue;
    const stack = [root];
    while (stack.length > 0) {
      const element = stack[stack.length - 1];
      if (state[element] === 2) {
        stack.pop();
        continue;
      }
      const target = targets[element];
      if (state[element] === 1) {
        let sum = 1;
        for (let child = firstChild[element]; child !== -1; child = nextSibling[child]) sum += drawn[child];
        if (target !== -1) {
          sum += drawn[target];
          byReference += 1 + drawn[target];
        }
        drawn[element] = sum;
        state[element] = 2;
        stack.pop();
        continue;
      }
      state[element] = 1;
      for (let child = firstChild[element]; child !== -1; child = nextSibling[child]) if (state[child] === 0) stack.push(child);
      if (target !== -1) {
        if (state[target] === 1) return undefined;
        if (state[target] === 0) stack.push(target);
      }
    }
  }
  return byReference;
}
