import { LagefilmDialog } from "../journal/LagefilmDialog";
import { Header } from "./Header";

export function Workspace() {
  return (
    <main className="app-shell">
      <Header />
      <div className="workspace" />
      <LagefilmDialog />
    </main>
  );
}
