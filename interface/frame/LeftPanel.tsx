import { StructureTreePanel } from "./standIns";

/** The structure column: heading, the scrolling tree area and the fixed legend. */
export function LeftPanel() {
  return (
    <aside className="left-panel panel">
      <div className="panel-heading">
        <div>
          <span className="panel-kicker">Einheiten</span>
          <h2>Strukturbaum</h2>
        </div>
        <button type="button" title="Struktur bearbeiten">
          ⋯
        </button>
      </div>
      <StructureTreePanel />
      <div className="legend">
        <span>
          <i className="status-dot" /> verfügbar
        </span>
        <span>
          <i className="status-dot amber" /> Status offen
        </span>
      </div>
    </aside>
  );
}
