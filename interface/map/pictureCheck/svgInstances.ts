// A `use` draws what it refers to once more: each such reference counts its target's
// elements again, `use` of `use` of `use` multiplying them, so that a few kilobytes can draw a
// billion elements. Counted on the tree the program wrote, whose references it resolved itself.

/** The elements in document order; `parents` is -1 for the root. */
export interface ReferenceTree {
  names: string[];
  parents: number[];
  ids: Map<string, number>;
  /** Each element's resolved reference, "#id". */
  hrefs: Map<number, string>;
}

/**
 * How many elements the picture's `use` elements draw: every one itself and its target with
 * all the target holds and draws in turn. Undefined when references form a circle.
 */
export function drawnByReference(tree: ReferenceTree): number | undefined {
  const count = tree.names.length;
  const firstChild = new Int32Array(count).fill(-1);
  const nextSibling = new Int32Array(count).fill(-1);
  for (let element = count - 1; element >= 0; element--) {
    const parent = tree.parents[element];
    if (parent < 0) continue;
    nextSibling[element] = firstChild[parent];
    firstChild[parent] = element;
  }
  const targets = new Int32Array(count).fill(-1);
  for (const [element, href] of tree.hrefs) {
    if (tree.names[element] !== "use") continue;
    const target = tree.ids.get(href.slice(1));
    if (target !== undefined) targets[element] = target;
  }
  // What each element draws, itself included; 0: not reached, 1: being counted, 2: counted.
  const drawn = new Float64Array(count);
  const state = new Uint8Array(count);
  let byReference = 0;
  for (let root = 0; root < count; root++) {
    if (tree.parents[root] !== -1) continue;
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
