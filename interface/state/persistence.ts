import { loadWorkState, prepareMapImage, saveWorkState } from "./database";
import { writeTextFile } from "./hostBridge";

/** The outside world of saving and loading, replaceable in tests. */
export interface PersistencePorts {
  saveWorkState: typeof saveWorkState;
  prepareMapImage: typeof prepareMapImage;
  loadWorkState: typeof loadWorkState;
  writeTextFile: typeof writeTextFile;
  now: () => Date;
}

export const browserPorts: PersistencePorts = {
  saveWorkState,
  prepareMapImage,
  loadWorkState,
  writeTextFile,
  now: () => new Date(),
};
