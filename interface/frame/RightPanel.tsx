import { useAppState } from "../state/useAppState";
import { SelectionCard } from "./SelectionCard";
import { ClockCard, CommandTracker, IncidentCard, VehicleCards } from "./standIns";

/** The information panel: its cards from top to bottom. */
export function RightPanel() {
  const vehicleCardsShown = useAppState((s) => s.vehicleCardsShown);
  return (
    <aside className="right-panel">
      <IncidentCard />
      <ClockCard />
      <SelectionCard />
      <CommandTracker />
      {vehicleCardsShown && <VehicleCards />}
    </aside>
  );
}
