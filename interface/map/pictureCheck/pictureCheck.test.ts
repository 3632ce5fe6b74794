import { describe, expect, test } from "vitest";
import { colourPng, pictureTable, pngOf, smallJpeg, goodSvg } from "../../../tests/e2e/pictures.mjs";
import { filteredBytes } from "./png";
import { checkHeader, isWhole } from "./pictureCheck";

const bound = 100_000_000;
// The header first, as the program judges a picture, so that one too large is never inflated; then the rest.
async function verdictOf(picture: Uint8Array, type: string) {
  const bytes = new Uint8Array(picture);
  const header = checkHeader(bytes, type, bound).kind;
  return header !== "whole" ? header : (await isWhole(bytes)) ? "whole" : "unreadable";
}
const table = pictureTable();
// SVGs are judged by their drawing, not here.
const rasters = table.taken.filter((entry) => entry.type !== "image/svg+xml");
const raw = (width: number, height: number, bitsPerPixel: number, interlaced = false) => Buffer.alloc(filteredBytes(width, height, bitsPerPixel, interlaced));

describe("the header check, then the whole check", () => {
  test.each(table.refused.map((entry) => [entry.name, entry] as const))("refuses %s", async (_name, entry) => {
    expect(await verdictOf(entry.bytes, entry.type)).toBe("unreadable");
  });

  test.each(rasters.map((entry) => [entry.name, entry] as const))("takes %s", async (_name, entry) => {
    expect(await verdictOf(entry.bytes, entry.type)).toBe("whole");
  });

  test("measures the pixels against the bound before the image data, from the header alone", async () => {
    // Its image data is far too short: only the bound can have refused it.
    expect(await verdictOf(pngOf(20000, 20000, Buffer.alloc(10)), "image/png")).toBe("tooLarge");
    expect(await verdictOf(pngOf(10000, 10000, raw(10000, 10000, 1), { depth: 1, colour: 0 }), "image/png")).toBe("whole");
    expect(await verdictOf(pngOf(10001, 10000, raw(10001, 10000, 1), { depth: 1, colour: 0 }), "image/png")).toBe("tooLarge");
    const wideJpeg = Buffer.from(smallJpeg);
    const frame = wideJpeg.indexOf(Buffer.from([0xff, 0xc0]));
    wideJpeg.writeUInt16BE(20000, frame + 5);
    wideJpeg.writeUInt16BE(20000, frame + 7);
    expect(await verdictOf(wideJpeg, "image/jpeg")).toBe("tooLarge");
  });

  test.each([
    ["interlaced, every pass its own rows", pngOf(13, 7, raw(13, 7, 32, true), { interlace: 1 }), "whole"],
    ["interlaced data counted as if not", pngOf(13, 7, raw(13, 7, 32), { interlace: 1 }), "unreadable"],
    ["16-bit grey", pngOf(5, 3, raw(5, 3, 16), { depth: 16, colour: 0 }), "whole"],
    ["2-bit rows rounded up to whole bytes", pngOf(5, 3, raw(5, 3, 2), { depth: 2, colour: 0 }), "whole"],
    ["one byte more image data than the header gives", pngOf(5, 3, Buffer.alloc(filteredBytes(5, 3, 32, false) + 1)), "unreadable"],
    ["one byte less", pngOf(5, 3, Buffer.alloc(filteredBytes(5, 3, 32, false) - 1)), "unreadable"],
    ["a palette picture without its palette", pngOf(5, 3, raw(5, 3, 8), { colour: 3 }), "unreadable"],
    ["a bit depth its colour type does not have", pngOf(5, 3, raw(5, 3, 12), { depth: 4, colour: 2 }), "unreadable"],
    ["bytes after the end chunk", Buffer.concat([colourPng(4, 4), Buffer.alloc(100)]), "whole"],
    ["image data split by another chunk", splitImageData(colourPng(64, 48)), "unreadable"],
  ])("a PNG with %s", async (_case, bytes, verdict) => {
    expect(await verdictOf(bytes, "image/png")).toBe(verdict);
  });

  test.each([
    ["bytes after the end marker", Buffer.concat([smallJpeg, Buffer.from("Anhang")]), "whole"],
    ["its scan cut off", smallJpeg.subarray(0, smallJpeg.length - 20), "unreadable"],
    ["no frame header before its scan", withoutFrame(smallJpeg), "unreadable"],
    ["nothing but its start", smallJpeg.subarray(0, 2), "unreadable"],
  ])("a JPEG with %s", async (_case, bytes, verdict) => {
    expect(await verdictOf(bytes, "image/jpeg")).toBe(verdict);
  });

  test.each([
    ["an SVG given as a PNG", goodSvg, "image/png", "unreadable"],
    ["an SVG, which only its drawing judges", goodSvg, "image/svg+xml", "unreadable"],
    ["a JPEG given as a PNG, which the engines tell by its bytes", smallJpeg, "image/png", "whole"],
    ["a PNG of a type no chooser takes", colourPng(4, 4), "image/gif", "unreadable"],
  ])("%s", async (_case, bytes, type, verdict) => {
    expect(await verdictOf(bytes, type)).toBe(verdict);
  });
});

/** The PNG with a text chunk put between its first and second image data chunk. */
function splitImageData(png: Buffer): Buffer {
  const first = png.indexOf("IDAT") - 4;
  const second = first + 12 + png.readUInt32BE(first);
  const text = pngOf(1, 1, Buffer.alloc(5));
  const iend = text.indexOf("IEND") - 4;
  // An IEND chunk renamed tEXt would fail its CRC; a well-formed empty chunk is taken from the end of another PNG.
  const tEXt = Buffer.from(text.subarray(iend, iend + 12));
  tEXt.write("tEXt", 4, "latin1");
  tEXt.writeUInt32BE(crcOf(tEXt.subarray(4, 8)), 8);
  return Buffer.concat([png.subarray(0, second), tEXt, png.subarray(second)]);
}

function crcOf(bytes: Buffer): number {
  let crc = 0xffffffff;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; k++) crc = crc & 1 ? 0xedb88320 ^ (crc >>> 1) : crc >>> 1;
  }
  return (crc ^ 0xffffffff) >>> 0;
}

/** The JPEG with its frame header renamed to an application segment, which decoders skip. */
function withoutFrame(jpeg: Buffer): Buffer {
  const copy = Buffer.from(jpeg);
  copy[copy.indexOf(Buffer.from([0xff, 0xc0])) + 1] = 0xe5;
  return copy;
}
