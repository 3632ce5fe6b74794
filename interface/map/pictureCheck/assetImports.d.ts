/** A file the build emits as an asset of its own, imported as the address it is served at. */
declare module "*?url" {
  const address: string;
  export default address;
}

/** A worker script the build emits as an asset of its own, imported as its address. */
declare module "*?worker&url" {
  const address: string;
  export default address;
}

/**
 * The renderer's WebAssembly, metered in the build, as the address it is served at; and the
 * memory it imports: its name, the pages it starts with, and the most a whole renderer and a
 * part's renderer may grow it to.
 */
declare module "metered-renderer" {
  const address: string;
  export default address;
  export const rendererMemory: { module: string; name: string; initial: number; whole: number; part: number };
}
