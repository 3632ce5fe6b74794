import { CommandEditor } from "../command/CommandEditor";
import { KmzDialog } from "../command/KmzDialog";
import { ReassignDialog } from "../command/ReassignDialog";
import { SectionsDrawer } from "../command/SectionsDrawer";
import { StructureManager } from "../forces/StructureManager";
import { LagefilmDialog } from "../journal/LagefilmDialog";
import { LibraryManager } from "../library/LibraryManager";
import { ElementDrawer } from "../map/ElementDrawer";
import { ElementPalette } from "../map/ElementPalette";
import { MapSettingsDialog } from "../map/MapSettingsDialog";
import { SymbolSizeDialog } from "../map/SymbolSizeDialog";
import { UnitDrawer } from "../map/UnitDrawer";
import { Header } from "./Header";
import { Toast } from "./Toast";
import { WorkArea } from "./WorkArea";

/**
 * The workspace screen. Overlays follow the work area in a fixed document order, which
 * decides which lies on top among overlays of one stacking level; each shows itself
 * while its own value says so.
 */
export function Workspace() {
  return (
    <main className="app-shell">
      <Header />
      <WorkArea />
      <ElementPalette />
      <UnitDrawer />
      <ElementDrawer />
      <CommandEditor />
      <Toast />
      <KmzDialog />
      <SectionsDrawer />
      <LibraryManager />
      <StructureManager />
      <SymbolSizeDialog />
      <MapSettingsDialog />
      <LagefilmDialog />
      <ReassignDialog />
      {/* equipment picker, template picker, tactical sign dialog */}
    </main>
  );
}
