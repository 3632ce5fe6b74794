import { Header } from "./Header";

export function Workspace() {
  return (
    <main className="app-shell">
      <Header />
      <div className="workspace" />
    </main>
  );
}
