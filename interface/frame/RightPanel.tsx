import { useAppState } from "../state/useAppState";
import { SelectionCard } from "./SelectionCard";
import { ClockCard } from "../command/ClockCard";
import { CommandTracker } from "../command/CommandTracker";
import { IncidentCard } from "../command/IncidentCard";
import { VehicleCards } from "../command/VehicleCards";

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
