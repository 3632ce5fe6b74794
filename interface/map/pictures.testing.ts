import { afterEach, beforeEach } from "vitest";

/** The content of a picture file that the stand-in decoder cannot decode. */
export const undecodablePicture = "kein Bild";

function textOf(blob: Blob): Promise<string> {
  return new Promise((resolve) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.readAsText(blob);
  });
}

/**
 * jsdom decodes no pictures and makes no object URLs; in their place every picture decodes
 * but one of `undecodablePicture`, given as a data URL or as the object URL of its bytes.
 */
export function useStandInDecoder(): void {
  const blobs = new Map<string, Blob>();
  let made = 0;
  const { createObjectURL, revokeObjectURL } = URL;
  beforeEach(() => {
    URL.createObjectURL = (blob: Blob) => {
      const url = `blob:stand-in/picture-${++made}`;
      blobs.set(url, blob);
      return url;
    };
    URL.revokeObjectURL = (url: string) => void blobs.delete(url);
    Object.defineProperty(HTMLImageElement.prototype, "decode", {
      configurable: true,
      async value(this: HTMLImageElement) {
        const source = this.getAttribute("src") ?? "";
        const blob = blobs.get(source);
        const broken = blob ? (await textOf(blob)) === undecodablePicture : source.endsWith(`,${btoa(undecodablePicture)}`);
        if (broken) throw new DOMException("Das Bild ist nicht lesbar.", "EncodingError");
      },
    });
  });
  afterEach(() => {
    delete (HTMLImageElement.prototype as Partial<HTMLImageElement>).decode;
    Object.assign(URL, { createObjectURL, revokeObjectURL });
    blobs.clear();
  });
}
