import { afterEach, beforeEach } from "vitest";

/** The content of a picture file that the stand-in decoder cannot decode. */
export const undecodablePicture = "kein Bild";

/** jsdom decodes no pictures; in its place every picture decodes but one of `undecodablePicture`. */
export function useStandInDecoder(): void {
  beforeEach(() => {
    Object.defineProperty(HTMLImageElement.prototype, "decode", {
      configurable: true,
      value(this: HTMLImageElement) {
        const broken = (this.getAttribute("src") ?? "").endsWith(`,${btoa(undecodablePicture)}`);
        return broken ? Promise.reject(new DOMException("Das Bild ist nicht lesbar.", "EncodingError")) : Promise.resolve();
      },
    });
  });
  afterEach(() => {
    delete (HTMLImageElement.prototype as Partial<HTMLImageElement>).decode;
  });
}
