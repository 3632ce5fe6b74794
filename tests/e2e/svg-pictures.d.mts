// Types of the SVG fixtures, for the unit tests that share them.
import type { PictureFixture } from "./pictures.mjs";

export function layeredUses(layers: number, fanOut?: number): string;
export function repeatedSymbol(count: number): string;
export function nestedEntities(levels?: number): string;
export function svgTable(): Promise<{ refused: (PictureFixture & { large: boolean })[]; taken: (PictureFixture & { large: boolean })[] }>;
export function attackTable(): Promise<(PictureFixture & { rewritten: "drawable" | "unreadable" | "tooLarge" })[]>;
export function ordinarySvg(width?: number, height?: number): Promise<string>;
