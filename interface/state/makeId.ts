/** A new id: prefix, milliseconds since 1970 and up to seven random base-36 digits. */
export function makeId(prefix: string, now: number = Date.now(), random: () => number = Math.random): string {
  return `${prefix}-${now}-${random().toString(36).slice(2, 9)}`;
}
