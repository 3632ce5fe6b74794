/**
 * Pictures are shown only from data URLs: a map image, symbol or sign from a file could
 * otherwise name an address outside the program and make the page fetch it.
 */
export function isPictureData(value: unknown): value is string {
  return typeof value === "string" && value.startsWith("data:image/");
}
