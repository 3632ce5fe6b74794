import { isList, isRecordWithId } from "./guards";

// The structure tree, the editors and every lookup find stations, vehicles and crew nodes by
// their id, so an entry of a file's pool that is no record with a text id can be neither shown
// nor changed. It is left out rather than stored and carried along from save to save.

/** The lists below a station, level by level: its vehicles, their crew nodes, and theirs. */
const childLists = ["vehicles", "structure", "children"] as const;

function namedEntries(list: unknown[], depth: number): unknown[] {
  const key = childLists[depth];
  const kept = list.filter(isRecordWithId).map((record) => {
    const children = key && record[key];
    if (!isList(children)) return record;
    const keptChildren = namedEntries(children, depth + 1);
    return keptChildren === children ? record : { ...record, [key]: keptChildren };
  });
  return kept.length === list.length && kept.every((entry, index) => entry === list[index]) ? list : kept;
}

/** A watch pool without the stations, vehicles and crew nodes that are no records with a text id; the same list when it has none. */
export function poolOfNamedRecords(pool: unknown[]): unknown[] {
  return namedEntries(pool, 0);
}
