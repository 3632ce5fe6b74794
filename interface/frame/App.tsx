import { useEffect } from "react";
import type { Application } from "./application";
import { StoreContext, useAppState } from "../state/useAppState";
import { StartScreen } from "./StartScreen";
import { Workspace } from "./Workspace";

function Screens() {
  const started = useAppState((s) => s.started);
  return started ? <Workspace /> : <StartScreen />;
}

/** The one application component: holds the state container and draws one of the two screens. */
export function App({ application }: { application: Application }) {
  useEffect(() => application.start(), [application]);
  return (
    <StoreContext.Provider value={application.store}>
      <Screens />
    </StoreContext.Provider>
  );
}
