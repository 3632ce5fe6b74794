import { prepareStoredForm } from "./storedForm";
import { writeTextFile } from "./hostBridge";
import { oneWriteAtATime } from "./fileWrites";
import { createWorkStateStorage, type SaveOutcome, type StartRead } from "./workStateStorage";
import type { WorkState } from "./workState";

/** The outside world of saving and loading, replaceable in tests. */
export interface PersistencePorts {
  saveWorkState: (record: WorkState) => Promise<SaveOutcome>;
  prepareStoredForm: typeof prepareStoredForm;
  loadWorkState: () => Promise<StartRead>;
  restoreKeptWorkState: (now: Date) => Promise<void>;
  writeTextFile: typeof writeTextFile;
  now: () => Date;
}

const storage = createWorkStateStorage();

export const browserPorts: PersistencePorts = {
  saveWorkState: (record) => storage.save(record),
  prepareStoredForm,
  loadWorkState: () => storage.load(),
  restoreKeptWorkState: (now) => storage.restoreKept(now),
  writeTextFile: oneWriteAtATime(writeTextFile),
  now: () => new Date(),
};
