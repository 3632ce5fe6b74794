import { useMemo } from "react";
import { Dialog } from "../frame/Dialog";
import { useAppState, useStore } from "../state/useAppState";
import { categoryOf, chooseTemplate, filterTemplates, templateCategories, templateSummary } from "./templateOperations";

/** The vehicle catalogue: search, category filter and one card per template. */
export function TemplatePicker() {
  const store = useStore();
  const search = useAppState((s) => s.templateSearch);
  const category = useAppState((s) => s.templateCategory);
  const templates = useMemo(() => filterTemplates(search, category), [search, category]);
  return (
    <Dialog className="template-modal" kicker="Fahrzeugkatalog" title="Fahrzeugvorlage auswählen" onClose={() => store.set({ templateTarget: null })}>
      <div className="catalog-tools">
        <input
          type="search"
          className="catalog-search"
          placeholder="Fahrzeug, DIN oder Fähigkeit suchen …"
          value={search}
          onChange={(event) => store.set({ templateSearch: event.target.value })}
        />
        <select aria-label="Kategorie" value={category} onChange={(event) => store.set({ templateCategory: event.target.value })}>
          {templateCategories.map((entry) => (
            <option key={entry} value={entry}>
              {entry}
            </option>
          ))}
        </select>
      </div>
      <div className="template-list">
        {templates.map((template) => (
          <article key={template.key} className="template-card">
            <span className="template-badge">{categoryOf(template)}</span>
            <div className="template-texts">
              <strong>{template.type}</strong>
              <span>{template.norm}</span>
              <small>{templateSummary(template)}</small>
            </div>
            <button type="button" onClick={() => store.set((s) => chooseTemplate(s, template.key))}>
              Übernehmen
            </button>
          </article>
        ))}
      </div>
    </Dialog>
  );
}
