import { StructureManager } from "../forces/StructureManager";
import { StructureTreePanel } from "../forces/StructureTreePanel";
import { Header } from "./Header";

export function Workspace() {
  return (
    <main className="app-shell">
      <Header />
      <div className="workspace">
        <StructureTreePanel />
      </div>
      <StructureManager />
    </main>
  );
}
