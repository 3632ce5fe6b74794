/**
 * Pictures are shown only from data URLs: a map image, symbol or sign from a file could
 * otherwise name an address outside the program and make the page fetch it.
 */
export function isPictureData(value: unknown): value is string {
  return typeof value === "string" && value.startsWith("data:image/");
}

/** A chosen picture file as read: its data URL, or why it is not taken. */
export type PictureRead = { kind: "picture"; dataUrl: string } | { kind: "unreadable" } | { kind: "undecodable" };

function readDataUrl(file: Blob): Promise<unknown> {
  return new Promise((resolve) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result);
    reader.onerror = () => resolve(undefined);
    reader.readAsDataURL(file);
  });
}

// The type and the name say nothing of the content: a broken PNG or a text named ".png"
// would be kept and then shown as an empty or broken picture. Only what the web view
// itself can decode is taken.
async function decodes(dataUrl: string): Promise<boolean> {
  const image = new Image();
  image.src = dataUrl;
  try {
    await image.decode();
    return true;
  } catch {
    return false;
  }
}

/** Reads a chosen picture file and makes sure the web view can show it. */
export async function readPicture(file: Blob): Promise<PictureRead> {
  const dataUrl = await readDataUrl(file);
  if (!isPictureData(dataUrl)) return { kind: "unreadable" };
  return (await decodes(dataUrl)) ? { kind: "picture", dataUrl } : { kind: "undecodable" };
}
