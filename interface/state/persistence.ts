import { prepareStoredForm } from "./storedForm";
import { writeTextFile } from "./hostBridge";
import { oneWriteAtATime } from "./fileWrites";
import { requestDatabaseLock, type DatabaseLock } from "./databaseLock";
import { createWorkStateStorage, type SaveOutcome, type StartRead } from "./workStateStorage";
import type { WorkState } from "./workState";

/** The outside world of saving and loading, replaceable in tests. */
export interface PersistencePorts {
  /** `hidden`: the page is hidden or going away, and may get no further turn. */
  saveWorkState: (record: WorkState, hidden?: boolean) => Promise<SaveOutcome>;
  prepareStoredForm: typeof prepareStoredForm;
  loadWorkState: () => Promise<StartRead>;
  /** Puts a work state aside beside the current one; gives the moment (ISO text). */
  keepWorkState: (record: WorkState) => Promise<string>;
  /** Exchanges the current record and the one kept aside at the given moment. */
  restoreKeptWorkState: (keptAt: string) => Promise<void>;
  /** Removes the record kept aside at the given moment, with its journal. */
  discardKeptWorkState: (keptAt: string) => Promise<void>;
  /** Asks for the right to write the database, which one page holds at a time. */
  requestDatabaseLock: () => DatabaseLock;
  writeTextFile: typeof writeTextFile;
  now: () => Date;
}

const storage = createWorkStateStorage();

export const browserPorts: PersistencePorts = {
  saveWorkState: (record, hidden) => storage.save(record, hidden),
  prepareStoredForm,
  loadWorkState: () => storage.load(),
  keepWorkState: (record) => storage.keepAside(record),
  restoreKeptWorkState: (keptAt) => storage.restoreKept(keptAt),
  discardKeptWorkState: (keptAt) => storage.discardKept(keptAt),
  requestDatabaseLock: () => requestDatabaseLock(),
  writeTextFile: oneWriteAtATime(writeTextFile),
  now: () => new Date(),
};
