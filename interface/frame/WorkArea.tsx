import { MapPanel } from "../map/MapPanel";
import { useAppState } from "../state/useAppState";
import { LeftPanel } from "./LeftPanel";
import { RightPanel } from "./RightPanel";

/** The three columns below the header; the left one only while the tree panel is shown. */
export function WorkArea() {
  const treePanelShown = useAppState((s) => s.treePanelShown);
  return (
    <div className={treePanelShown ? "workspace" : "workspace structure-hidden"}>
      {treePanelShown && <LeftPanel />}
      <section className="map-panel" aria-label="Kartenbereich">
        <MapPanel />
      </section>
      <RightPanel />
    </div>
  );
}
