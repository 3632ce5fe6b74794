import { Dialog } from "../frame/Dialog";
import { NumberField } from "../frame/NumberField";
import { useAppState, useStore } from "../state/useAppState";
import { previewTile } from "./grid";
import { applyMapConfiguration, configurationValue, editConfiguration, plainText, type ConfigurationNumberKey } from "./mapConfiguration";

const numberFields: { key: ConfigurationNumberKey; label: string }[] = [
  { key: "widthM", label: "Länge / Breite Ost–West (m)" },
  { key: "heightM", label: "Höhe Nord–Süd (m)" },
  { key: "scale", label: "Maßstab 1 :" },
  { key: "gridM", label: "Rasterweite (m)" },
];

/** "Karte und Raster einrichten": live fields over the configuration, applied with their minimums. */
export function MapSettingsDialog() {
  const store = useStore();
  const open = useAppState((s) => s.mapSettingsOpen);
  const configuration = useAppState((s) => s.mapConfiguration);
  if (!open) return null;
  const tile = `${previewTile(configuration)}px`;
  return (
    <Dialog className="map-settings-modal" kicker="Kartenimport" title="Karte und Raster einrichten" onClose={() => store.set({ mapSettingsOpen: false })}>
      <div className="map-settings-body">
        <p>Die realen Abmessungen bilden die Grundlage für Raster und spätere Entfernungsberechnungen.</p>
        <label>
          Kartenbezeichnung
          <input
            type="text"
            value={plainText(configurationValue(configuration, "name"))}
            onChange={(event) => store.set((s) => editConfiguration(s, "name", event.target.value))}
          />
        </label>
        <div className="map-settings-fields">
          {numberFields.map(({ key, label }) => (
            <label key={key}>
              {label}
              <NumberField
                value={plainText(configurationValue(configuration, key))}
                onNumber={(value) => store.set((s) => editConfiguration(s, key, value ?? 0))}
              />
            </label>
          ))}
        </div>
        <div className="grid-preview" style={{ backgroundSize: `${tile} ${tile}` }}>
          <span>{`Rastervorschau · ${plainText(configurationValue(configuration, "gridM"))} m`}</span>
        </div>
        <button type="button" className="primary" onClick={() => applyMapConfiguration(store)}>
          Kartenparameter übernehmen
        </button>
      </div>
    </Dialog>
  );
}
