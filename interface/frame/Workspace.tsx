import { ClockCard } from "../command/ClockCard";
import { CommandEditor } from "../command/CommandEditor";
import { CommandTracker } from "../command/CommandTracker";
import { IncidentCard } from "../command/IncidentCard";
import { KmzDialog } from "../command/KmzDialog";
import { ReassignDialog } from "../command/ReassignDialog";
import { SectionsDrawer } from "../command/SectionsDrawer";
import { Toast } from "../command/Toast";
import { VehicleCards } from "../command/VehicleCards";
import { Header } from "./Header";

export function Workspace() {
  return (
    <main className="app-shell">
      <Header />
      <div className="workspace">
        <section className="map-panel" aria-label="Kartenbereich" />
        <aside className="right-panel">
          <IncidentCard />
          <ClockCard />
          <CommandTracker />
          <VehicleCards />
        </aside>
      </div>
      <CommandEditor />
      <Toast />
      <KmzDialog />
      <SectionsDrawer />
      <ReassignDialog />
    </main>
  );
}
