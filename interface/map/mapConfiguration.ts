import { decimalText } from "../frame/decimalNumbers";
import { isRecord } from "../state/guards";
import { mapConfigurationEntry, writeEntry } from "../state/keyValueEntries";
import type { AppState } from "../state/appState";
import { readAsNumber } from "../state/numberField";
import type { AppStore } from "../state/useAppState";
import type { MapConfiguration } from "./records";

// A configuration from a stored state or a file is taken whole, whatever its shape,
// so everything that reads one goes through these helpers.

export type ConfigurationNumberKey = "widthM" | "heightM" | "scale" | "gridM";

export function configurationValue(configuration: unknown, key: keyof MapConfiguration): unknown {
  return isRecord(configuration) ? configuration[key] : undefined;
}

/** A number of the configuration, or NaN when it holds none. */
export function configurationNumber(configuration: unknown, key: ConfigurationNumberKey): number {
  const value = configurationValue(configuration, key);
  return typeof value === "number" ? value : Number.NaN;
}

/** A value as the map writes it: a number in plain decimals with a point, a text as it is. */
export function plainText(value: unknown): string {
  if (typeof value === "number") return decimalText(value);
  return typeof value === "string" ? value : "";
}

/** The coordinates label: name, extent, scale and grid spacing in one line. */
export function coordinatesText(configuration: unknown): string {
  const part = (key: keyof MapConfiguration) => plainText(configurationValue(configuration, key));
  return `${part("name")} · ${part("widthM")} × ${part("heightM")} m · 1:${part("scale")} · Raster ${part("gridM")} m`;
}

/** A live edit of one field of the map settings dialog. */
export function editConfiguration(state: Pick<AppState, "mapConfiguration">, key: keyof MapConfiguration, value: string | number): Pick<AppState, "mapConfiguration"> {
  const current = isRecord(state.mapConfiguration) ? state.mapConfiguration : {};
  return { mapConfiguration: { ...current, [key]: value } as MapConfiguration };
}

function atLeastOne(value: unknown): number {
  const number = readAsNumber(value);
  return number === undefined || number === 0 ? 1 : Math.max(1, number);
}

/** The configuration as "Kartenparameter übernehmen" leaves it: every number at least 1. */
export function appliedConfiguration(configuration: unknown): MapConfiguration {
  const current = isRecord(configuration) ? configuration : {};
  return {
    ...current,
    widthM: atLeastOne(current.widthM),
    heightM: atLeastOne(current.heightM),
    scale: atLeastOne(current.scale),
    gridM: atLeastOne(current.gridM),
  } as MapConfiguration;
}

/** "Kartenparameter übernehmen": the configuration at its minimums, kept in its own entry, the dialog closed. */
export function applyMapConfiguration(store: AppStore): void {
  const mapConfiguration = appliedConfiguration(store.get().mapConfiguration);
  store.set({ mapConfiguration, mapSettingsOpen: false });
  // A refused write is ignored: the work state keeps the configuration all the same.
  writeEntry(mapConfigurationEntry, JSON.stringify(mapConfiguration));
}
