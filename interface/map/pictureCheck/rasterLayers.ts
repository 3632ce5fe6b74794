// The rasters of a picture's parts laid over each other in drawing order, as the renderer
// would have laid each part's content over the one before.

/**
 * Premultiplied RGBA rasters of one size laid over each other with source-over, the first
 * lowest; the result is written into the first and returned.
 */
export function layOver(layers: Uint8Array[]): Uint8Array {
  const [below, ...above] = layers;
  for (const layer of above) {
    if (layer.length !== below.length) throw new Error("the parts' rasters differ in size");
    for (let at = 0; at < layer.length; at += 4) {
      const alpha = layer[at + 3];
      if (alpha === 0) continue;
      if (alpha === 255) {
        below[at] = layer[at];
        below[at + 1] = layer[at + 1];
        below[at + 2] = layer[at + 2];
        below[at + 3] = 255;
        continue;
      }
      const rest = 255 - alpha;
      for (let c = 0; c < 4; c++) {
        // The below's share divided by 255, rounded.
        const share = below[at + c] * rest + 128;
        below[at + c] = layer[at + c] + ((share + (share >> 8)) >> 8);
      }
    }
  }
  return below;
}
