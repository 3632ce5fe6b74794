import { useRef, type ReactNode } from "react";
import { FileChooser } from "../frame/FileChooser";
import { useAppState, useStore } from "../state/useAppState";
import { deleteScenarioItem, updateScenarioItem } from "./libraryOperations";
import type { ScenarioItem } from "./records";
import { ScenarioSymbol } from "./ScenarioSymbol";
import { findScenarioItem, textOf } from "./scenarioLookup";
import { setScenarioItemImage, symbolPictureAccept } from "./symbolPicture";

function Field({ label, wide, children }: { label: string; wide?: boolean; children: ReactNode }) {
  return (
    <label className={wide ? "scenario-field wide" : "scenario-field"}>
      <span>{label}</span>
      {children}
    </label>
  );
}

const longTexts = [
  { label: "Beschreibung", key: "description", wide: true },
  { label: "Benötigtes Material", key: "material", wide: true, placeholder: "Geräte, Fahrzeuge, Verbrauchsmaterial …" },
  { label: "Benötigte Ausbildung", key: "training" },
  { label: "Weitere Voraussetzungen", key: "prerequisites" },
] as const;

function ItemForm({ item }: { item: ScenarioItem }) {
  const store = useStore();
  const pictureChooser = useRef<HTMLInputElement>(null);
  const update = (patch: Partial<ScenarioItem>) => store.set((s) => updateScenarioItem(s, item.id, patch));
  return (
    <div className="scenario-form">
      <Field label="Kategorie">
        <select value={textOf(item.category)} onChange={(event) => update({ category: event.target.value as ScenarioItem["category"] })}>
          <option>Schaden</option>
          <option>Maßnahme</option>
        </select>
      </Field>
      <Field label="Darstellung">
        <select value={textOf(item.geometry)} onChange={(event) => update({ geometry: event.target.value as ScenarioItem["geometry"] })}>
          <option>Punkt</option>
          <option>Fläche</option>
        </select>
      </Field>
      <Field label="Bezeichnung" wide>
        <input value={textOf(item.name)} onChange={(event) => update({ name: event.target.value })} />
      </Field>
      <Field label="Generisches Symbol">
        <input
          value={textOf(item.symbol)}
          maxLength={6}
          placeholder="z. B. VKU"
          onChange={(event) => update({ symbol: event.target.value.toUpperCase(), symbolImage: undefined })}
        />
      </Field>
      <div className="scenario-field">
        <span>Eigenes Symbol</span>
        <button type="button" className="scenario-picture-button" onClick={() => pictureChooser.current?.click()}>
          PNG, JPG oder SVG auswählen
        </button>
        <FileChooser ref={pictureChooser} accept={symbolPictureAccept} label="Eigenes Symbol wählen" onFile={(file) => void setScenarioItemImage(store, file)} />
      </div>
      {longTexts.map((field) => (
        <Field key={field.key} label={field.label} wide={"wide" in field}>
          <textarea
            value={textOf(item[field.key])}
            placeholder={"placeholder" in field ? field.placeholder : undefined}
            onChange={(event) => update({ [field.key]: event.target.value })}
          />
        </Field>
      ))}
    </div>
  );
}

/** The editor of the chosen item: title row, form and how the item will look on the map. */
export function ScenarioEditor() {
  const store = useStore();
  const item = useAppState((s) => findScenarioItem(s.scenarioItems, s.libraryChosenItemId));
  if (!item) {
    return (
      <div className="scenario-editor">
        <p className="structure-empty">Ein Element auswählen oder neu anlegen.</p>
      </div>
    );
  }
  return (
    <div className="scenario-editor">
      <div className="scenario-editor-head">
        <div>
          <span>{textOf(item.category)}</span>
          <h3>{textOf(item.name)}</h3>
        </div>
        <button type="button" onClick={() => store.set((s) => deleteScenarioItem(s, item.id))}>
          Element löschen
        </button>
      </div>
      <ItemForm item={item} />
      <div className="scenario-preview">
        <ScenarioSymbol item={item} alt="Vorschau" emptyText="?" />
        <div>
          <strong>Vorschau für die Lagekarte</strong>
          <small>{item.geometry === "Punkt" ? "Wird als einzelnes Lagesymbol gesetzt." : "Wird als farbig hinterlegte Fläche gesetzt."}</small>
        </div>
      </div>
    </div>
  );
}
