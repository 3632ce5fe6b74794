// Types of the picture fixtures, for the unit tests that share them.
export interface PictureFixture {
  name: string;
  type: string;
  bytes: Buffer;
}
export const onePixelPng: Buffer;
export function pngOfSize(bytes: number): Buffer;
export const undecodablePictures: [string, Buffer][];
export function pngOf(width: number, height: number, raw: Buffer, options?: { depth?: number; colour?: number; interlace?: number }, piece?: number): Buffer;
export function colourPng(width: number, height: number): Buffer;
export function plainPng(width: number, height: number, options?: { depth?: number }): Promise<Buffer>;
export const smallJpeg: Buffer;
export const goodSvg: Buffer;
export function flippedPng(png: Buffer, options: { mendCrc: boolean }): Buffer;
export function pictureTable(goodPng?: Buffer): { refused: PictureFixture[]; taken: PictureFixture[] };
export function dataUrlOf(fixture: { type: string; bytes: Buffer }): string;
