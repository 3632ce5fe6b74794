import { LibraryManager } from "../library/LibraryManager";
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
      {/* element palette */}
      {/* unit drawer, element drawer */}
      {/* command editor */}
      <Toast />
      {/* KMZ dialog */}
      {/* sections drawer */}
      <LibraryManager />
      {/* structure manager */}
      {/* symbol size dialog */}
      {/* map settings dialog */}
      {/* Lagefilm dialog */}
      {/* reassign dialog */}
      {/* equipment picker, template picker, tactical sign dialog */}
    </main>
  );
}
