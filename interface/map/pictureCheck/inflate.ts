/**
 * Whether zlib data inflates to exactly the given number of bytes, its checksum included.
 * The inflated bytes are counted and dropped, so a large picture costs no memory here, and
 * the reading stops as soon as more arrives than is due.
 */
export async function inflatesToExactly(pieces: readonly Uint8Array[], expected: number): Promise<boolean> {
  const stream = new DecompressionStream("deflate");
  const writer = stream.writable.getWriter();
  // The writes' own failures show in the reading too; they are only kept from going unhandled.
  const ignore = () => {};
  for (const piece of pieces) writer.write(piece as Uint8Array<ArrayBuffer>).catch(ignore);
  writer.close().catch(ignore);
  const reader = stream.readable.getReader();
  let total = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) return total === expected;
      total += value.length;
      if (total > expected) {
        reader.cancel().catch(ignore);
        return false;
      }
    }
  } catch {
    return false;
  }
}
