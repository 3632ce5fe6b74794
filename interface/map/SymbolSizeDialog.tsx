import { Dialog } from "../frame/Dialog";
import { useAppState, useStore } from "../state/useAppState";
import { defaultScale, resetScales, setScale, type ScaleKey } from "./symbolScales";

const rows: { key: ScaleKey; title: string; subtitle: string }[] = [
  { key: "units", title: "Einheiten", subtitle: "Fahrzeuge, Wachen, Trupps und Funktionen" },
  { key: "damage", title: "Schadensmarker", subtitle: "Nur punktförmige Schadensdarstellungen" },
  { key: "measures", title: "Maßnahmenmarker", subtitle: "Nur punktförmige Maßnahmen" },
];

const samples: { key: ScaleKey; text: string; className?: string }[] = [
  { key: "units", text: "LF" },
  { key: "damage", text: "VKU", className: "damage" },
  { key: "measures", text: "BS", className: "measure" },
];

/** "Symbolgrößen einstellen": every change acts at once; the buttons only close. */
export function SymbolSizeDialog() {
  const store = useStore();
  const open = useAppState((s) => s.symbolSizeDialogOpen);
  const scales = useAppState((s) => s.symbolScales);
  if (!open) return null;
  const close = () => store.set({ symbolSizeDialogOpen: false });
  return (
    <Dialog className="symbol-scale-modal" kicker="Kartendarstellung" title="Symbolgrößen einstellen" onClose={close}>
      <div className="symbol-scale-body">
        <p>Die Punkt-Symbole lassen sich von 50 bis 500 % skalieren. Kartenpositionen, Maßstab und gezeichnete Flächen bleiben unverändert.</p>
        {rows.map(({ key, title, subtitle }) => (
          <div key={key} className="symbol-scale-row">
            <div>
              <strong>{title}</strong>
              <small>{subtitle}</small>
            </div>
            <input
              type="range"
              min={50}
              max={500}
              step={10}
              aria-label={title}
              value={scales[key]}
              onChange={(event) => store.set((s) => setScale(s, key, Number(event.target.value)))}
            />
            <output>{`${scales[key]} %`}</output>
            <button type="button" onClick={() => store.set((s) => setScale(s, key, defaultScale))}>
              Standard
            </button>
          </div>
        ))}
        <div className="symbol-scale-preview">
          {samples.map(({ key, text, className }) => (
            <span key={key} className={className} style={{ transform: `scale(${scales[key] / 100})` }}>
              {text}
            </span>
          ))}
        </div>
        <div className="symbol-scale-actions">
          <button type="button" onClick={() => store.set(resetScales())}>
            Alle zurücksetzen
          </button>
          <button type="button" className="primary" onClick={close}>
            Größen übernehmen
          </button>
        </div>
      </div>
    </Dialog>
  );
}
