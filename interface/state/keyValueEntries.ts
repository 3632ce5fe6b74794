import type { Incident } from "../command/records";
import type { MapConfiguration } from "../map/records";

export const mapImageEntry = "brevolan-map-image";
export const mapConfigurationEntry = "brevolan-map-configuration";
export const incidentsEntry = "brevolan-incidents";

function readEntry(name: string): string | null {
  try {
    return localStorage.getItem(name);
  } catch {
    return null;
  }
}

function readJsonEntry(name: string): unknown {
  const text = readEntry(name);
  if (text === null) return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

/** The first values of three stored keys, read once when the interface is mounted. */
export interface KeyValueSeeds {
  mapImage: string | null;
  mapConfiguration: MapConfiguration | undefined;
  incidents: Incident[] | undefined;
}

export function readKeyValueSeeds(): KeyValueSeeds {
  const configuration = readJsonEntry(mapConfigurationEntry);
  const incidents = readJsonEntry(incidentsEntry);
  return {
    mapImage: readEntry(mapImageEntry),
    // The configuration is taken whole, whatever its shape; the map copes with odd values.
    mapConfiguration: configuration === undefined ? undefined : (configuration as MapConfiguration),
    incidents: Array.isArray(incidents) && incidents.length > 0 ? (incidents as Incident[]) : undefined,
  };
}

/** Writes an entry; a full or missing store is ignored, the work state still holds the data. */
export function writeEntry(name: string, text: string): boolean {
  try {
    localStorage.setItem(name, text);
    return true;
  } catch {
    return false;
  }
}
