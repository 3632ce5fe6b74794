// Types of the SVG fixtures, for the unit tests that share them.
import type { PictureFixture } from "./pictures.mjs";

export function layeredUses(layers: number, fanOut?: number): string;
export function repeatedSymbol(count: number): string;
export function nestedEntities(levels?: number): string;
export function svgTable(): Promise<{ refused: (PictureFixture & { large: boolean })[]; taken: (PictureFixture & { large: boolean })[] }>;
export function attackTable(): Promise<(PictureFixture & { rewritten: "drawable" | "unreadable" | "tooLarge" })[]>;
export function ordinarySvg(width?: number, height?: number): Promise<string>;
export function heavyTable(): PictureFixture[];
export function gisExport(megabytes: number, options?: { clipped?: boolean }): Buffer;
export function strokedPaths(count: number): Buffer;
export function styledGroups(count: number): Buffer;
export function glyphLabels(count: number): Buffer;
export const tacticalSign: Buffer;
export function ordinaryMaps(options?: { largest?: number }): PictureFixture[];
