import { ElementDrawer } from "../map/ElementDrawer";
import { ElementPalette } from "../map/ElementPalette";
import { MapPanel } from "../map/MapPanel";
import { MapSettingsDialog } from "../map/MapSettingsDialog";
import { SymbolSizeDialog } from "../map/SymbolSizeDialog";
import { TreeStandIn } from "../map/TreeStandIn";
import { UnitDrawer } from "../map/UnitDrawer";
import { Header } from "./Header";

export function Workspace() {
  return (
    <main className="app-shell">
      <Header />
      <div className="workspace">
        <TreeStandIn />
        <section className="map-panel" aria-label="Kartenbereich">
          <MapPanel />
        </section>
      </div>
      <ElementPalette />
      <UnitDrawer />
      <ElementDrawer />
      <SymbolSizeDialog />
      <MapSettingsDialog />
    </main>
  );
}
