import type { Plugin } from "vite";
export const rendererMaxPages: number;
export const partRendererMaxPages: number;
export function withMemoryMaximum(binary: Uint8Array, maxPages: number): Uint8Array;
export function meteredRendererBytes(options?: { part?: boolean }): Uint8Array<ArrayBuffer>;
export function meteredRenderer(): Plugin;
