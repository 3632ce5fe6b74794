import type { AppState } from "../state/appState";
import type { SymbolScales } from "./records";

export type ScaleKey = keyof SymbolScales;

export const defaultScale = 100;

export function setScale(state: AppState, key: ScaleKey, percent: number): Partial<AppState> {
  return { symbolScales: { ...state.symbolScales, [key]: percent } };
}

export function resetScales(): Partial<AppState> {
  return { symbolScales: { units: defaultScale, damage: defaultScale, measures: defaultScale } };
}

/** The scale of an element marker: only point elements follow the sizes, measures and damage apart. */
export function elementScale(scales: SymbolScales, category: unknown, geometry: unknown): number {
  if (geometry !== "Punkt") return 1;
  return (category === "Maßnahme" ? scales.measures : scales.damage) / 100;
}
