import { loadWorkState, saveWorkState } from "./database";
import { prepareStoredForm } from "./storedForm";
import { writeTextFile } from "./hostBridge";

/** The outside world of saving and loading, replaceable in tests. */
export interface PersistencePorts {
  saveWorkState: typeof saveWorkState;
  prepareStoredForm: typeof prepareStoredForm;
  loadWorkState: typeof loadWorkState;
  writeTextFile: typeof writeTextFile;
  now: () => Date;
}

export const browserPorts: PersistencePorts = {
  saveWorkState,
  prepareStoredForm,
  loadWorkState,
  writeTextFile,
  now: () => new Date(),
};
