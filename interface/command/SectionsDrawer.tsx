import { memo, useMemo } from "react";
import { DrawerHead, ModalFooter } from "../frame/Dialog";
import { recordsOf } from "../state/guards";
import type { TreeNode } from "../state/tree";
import { useAppState, useStore } from "../state/useAppState";
import { highlightSection } from "../map/highlight";
import { selectNodeIndex, textOf } from "./lookups";
import type { Section } from "./records";
import { addSection, assignableUnits, assignedCount, renameSection, setSectionColor } from "./sections";
import { SectionSelect } from "./SectionSelect";

function SectionEditor({ section, position }: { section: Section; position: number }) {
  const store = useStore();
  const count = useAppState((s) => assignedCount(s.assignments, section.id));
  const name = textOf(section.name);
  return (
    <div className="section-editor">
      <input type="color" aria-label={`Farbe ${name}`} value={textOf(section.color)} onChange={(event) => store.set((s) => setSectionColor(s, section.id, event.target.value))} />
      <input type="text" aria-label={`Bezeichnung Einsatzabschnitt ${position + 1}`} value={name} onChange={(event) => store.set((s) => renameSection(s, section.id, event.target.value))} />
      <span className="section-count">{count}</span>
      <button type="button" className="find-section" onClick={() => highlightSection(store, section.id)}>
        ⌖ Zugeordnet finden
      </button>
    </div>
  );
}

const UnitRow = memo(function UnitRow({ node }: { node: TreeNode }) {
  const vehicle = node.kind === "fahrzeug";
  return (
    <tr>
      <td>
        <span className={`assign-icon ${node.kind}`}>{vehicle ? "▰" : "●"}</span>
        {node.label}
      </td>
      <td>{vehicle ? "Fahrzeug" : "Personal"}</td>
      <td>
        <SectionSelect nodeId={node.id} name={`Einsatzabschnitt ${node.label}`} />
      </td>
    </tr>
  );
});

function SectionsBox() {
  const store = useStore();
  const sections = useAppState((s) => s.sections);
  const index = useAppState(selectNodeIndex);
  const units = useMemo(() => assignableUnits(index.flat), [index]);
  const close = () => store.set({ sectionsDrawerOpen: false });
  return (
    <div className="left-tool-drawer">
      <section className="sections-modal compact-sections">
        <DrawerHead kicker="Führungsorganisation" title="Einsatzabschnitte" onClose={close} />
        <div className="sections-layout">
          <div className="sections-list">
            <span className="sections-label">Festgelegte Abschnitte</span>
            {recordsOf<Section>(sections).map((section, position) => (
              <SectionEditor key={position} section={section} position={position} />
            ))}
            <button type="button" className="add-section" onClick={() => store.set((s) => addSection(s))}>
              ＋ Einsatzabschnitt anlegen
            </button>
          </div>
          <div className="assignment-table-wrap">
            <div className="assignment-head">
              <div>
                <small>Kräfte zuordnen</small>
                <b>Fahrzeuge und Personal zusammenführen</b>
              </div>
              <span>{units.length} verfügbare Elemente</span>
            </div>
            <table className="assignment-table">
              <thead>
                <tr>
                  <th>Einheit</th>
                  <th>Typ</th>
                  <th>Einsatzabschnitt</th>
                </tr>
              </thead>
              <tbody>
                {units.map((node, position) => (
                  <UnitRow key={position} node={node} />
                ))}
              </tbody>
            </table>
          </div>
        </div>
        <ModalFooter className="sections-footer" text="Fahrzeuge und Personal können demselben Einsatzabschnitt zugeordnet werden." buttonText="Übernehmen" onClose={close} />
      </section>
    </div>
  );
}

/** The left drawer "Einsatzabschnitte": sections with their colours and the assignment of forces. */
export function SectionsDrawer() {
  const open = useAppState((s) => s.sectionsDrawerOpen);
  return open ? <SectionsBox /> : null;
}
