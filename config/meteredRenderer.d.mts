import type { Plugin } from "vite";
export const rendererMaxPages: number;
export const partRendererMaxPages: number;
export const rendererMemoryImport: { module: string; name: string };
export function withImportedMemory(binary: Uint8Array): Uint8Array;
export function rendererStartPages(binary: Uint8Array): number;
export function meteredRendererBytes(): Uint8Array<ArrayBuffer>;
export function meteredRenderer(): Plugin;
