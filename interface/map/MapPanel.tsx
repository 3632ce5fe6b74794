import { MapBoard } from "./MapBoard";
import { MapToolbar } from "./MapToolbar";

/** The map panel's content: the map toolbar over the map board. */
export function MapPanel() {
  return (
    <>
      <MapToolbar />
      <MapBoard />
    </>
  );
}
