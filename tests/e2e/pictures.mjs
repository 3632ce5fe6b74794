// Picture files of the end-to-end tests: real pictures of a chosen size, and files that
// look like pictures by type and name but that no browser can show.

export const onePixelPng = Buffer.from("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==", "base64");

/** A valid picture padded after its end to the given size; decoders ignore what follows. */
export const pngOfSize = (bytes) => Buffer.concat([onePixelPng, Buffer.alloc(bytes - onePixelPng.length)]);

/** A PNG cut off inside its image data, a PNG signature with nothing after it, and a text. */
export const undecodablePictures = [
  ["abgeschnitten.png", onePixelPng.subarray(0, 40)],
  ["nur-kopf.png", onePixelPng.subarray(0, 8)],
  ["notiz.png", Buffer.from("kein Bild")],
];
