import { useEffect, useRef } from "react";
import { backupAccept, exportBackup, loadBackup } from "../state/backupFile";
import { downloadLagebild, lagebildAccept, readLagebild } from "../state/lagebildFile";
import { openEditorForDefault, toolbarNoUnit } from "../command/giveOrder";
import { chooseSaveLocation, saveAllNow } from "../state/saveLocation";
import { useAppState, useStore } from "../state/useAppState";
import { FileChooser } from "./FileChooser";
import { scrollSidewaysByWheel } from "./toolbarWheel";

interface ToolButtonProps {
  icon: string;
  text: string;
  active?: boolean;
  title?: string;
  disabled?: boolean;
  onClick: () => void;
}

function ToolButton({ icon, text, active, title, disabled, onClick }: ToolButtonProps) {
  return (
    <button type="button" className={active ? "active" : undefined} title={title} disabled={disabled} onClick={onClick}>
      <span>{icon}</span>
      {` ${text}`}
    </button>
  );
}

const onOff = (value: boolean) => (value ? "AN" : "AUS");

export function Toolbar() {
  const store = useStore();
  const treePanelShown = useAppState((s) => s.treePanelShown);
  const vehicleCardsShown = useAppState((s) => s.vehicleCardsShown);
  const showMapDetails = useAppState((s) => s.showMapDetails);
  const lagefilmOpen = useAppState((s) => s.lagefilmOpen);
  const symbolSizeDialogOpen = useAppState((s) => s.symbolSizeDialogOpen);
  const sectionsDrawerOpen = useAppState((s) => s.sectionsDrawerOpen);
  const elementPaletteOpen = useAppState((s) => s.elementPaletteOpen);
  const savePath = useAppState((s) => s.savePath);
  const statusText = useAppState((s) => s.statusText);
  const backupChooser = useRef<HTMLInputElement>(null);
  const lagebildChooser = useRef<HTMLInputElement>(null);
  const row = useRef<HTMLElement>(null);
  useEffect(() => (row.current ? scrollSidewaysByWheel(row.current) : undefined), []);

  return (
    <nav
      ref={row}
      className="toolbar"
      aria-label="Werkzeugleiste"
      // The browser leaves a focused button half shown at the edge; the whole one is wanted.
      onFocus={(event) => event.target.scrollIntoView({ block: "nearest", inline: "nearest" })}
    >
      <ToolButton icon="☷" text={`Struktur ${onOff(treePanelShown)}`} active={treePanelShown} onClick={() => store.set((s) => ({ treePanelShown: !s.treePanelShown }))} />
      <ToolButton icon="▤" text={`Fahrzeugkarten ${onOff(vehicleCardsShown)}`} active={vehicleCardsShown} onClick={() => store.set((s) => ({ vehicleCardsShown: !s.vehicleCardsShown }))} />
      <ToolButton
        icon="ℹ"
        text={`Zusatzinfos ${onOff(showMapDetails)}`}
        title="Funkrufnamen und Zusatzinformationen auf der Karte ein- oder ausblenden"
        active={showMapDetails}
        onClick={() => store.set((s) => ({ showMapDetails: !s.showMapDetails }))}
      />
      <ToolButton icon="▦" text="Kräfte · Mittel · Zeit" onClick={() => store.set({ kmzOpen: true })} />
      <ToolButton icon="▧" text="Karte & Raster" onClick={() => store.set({ mapSettingsOpen: true })} />
      <ToolButton icon="◷" text="Lagefilm" active={lagefilmOpen} onClick={() => store.set({ lagefilmOpen: true })} />
      <ToolButton icon="↔" text="Symbolgrößen" active={symbolSizeDialogOpen} onClick={() => store.set({ symbolSizeDialogOpen: true })} />
      <FileChooser ref={backupChooser} accept={backupAccept} label="Sicherungsdatei wählen" onFile={(file) => void loadBackup(store, file)} />
      <FileChooser ref={lagebildChooser} accept={lagebildAccept} label="Lagebild-Datei wählen" onFile={(file) => void readLagebild(store, file)} />
      <ToolButton icon="▤" text="Befehl" onClick={() => openEditorForDefault(store, toolbarNoUnit)} />
      <ToolButton icon="⇩" text="Lagebild" onClick={() => downloadLagebild(store)} />
      <ToolButton icon="⇧" text="Lagebild" onClick={() => lagebildChooser.current?.click()} />
      <ToolButton icon="⌕" text="Speicherort" title={savePath || "Speicherort auswählen"} onClick={() => void chooseSaveLocation(store)} />
      <ToolButton icon="✓" text="Alles speichern" title={statusText} onClick={() => void saveAllNow(store)} />
      <ToolButton icon="⇩" text="Sicherung" onClick={() => exportBackup(store)} />
      <ToolButton icon="⇧" text="Laden" onClick={() => backupChooser.current?.click()} />
      <ToolButton icon="◫" text="Einsatzabschnitte" active={sectionsDrawerOpen} onClick={() => store.set((s) => ({ sectionsDrawerOpen: !s.sectionsDrawerOpen }))} />
      <ToolButton icon="⚠" text="Schaden & Maßnahmen" active={elementPaletteOpen} onClick={() => store.set((s) => ({ elementPaletteOpen: !s.elementPaletteOpen }))} />
    </nav>
  );
}
