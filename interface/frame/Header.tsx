import { useAppState, useStore } from "../state/useAppState";
import { Toolbar } from "./Toolbar";

export function Header() {
  const store = useStore();
  const statusText = useAppState((s) => s.statusText);
  return (
    <header className="app-header">
      <div className="brand-block">
        <div className="mini-emblem">BV</div>
        <div>
          <strong>Brevolan</strong>
          <span>Arbeitsbereich</span>
        </div>
      </div>
      <Toolbar />
      <div className="save-indicator" title="Interner Speicherstatus">
        {statusText}
      </div>
      <button type="button" className="exit-button" title="Startseite" onClick={() => store.set({ started: false })}>
        ×
      </button>
    </header>
  );
}
