import type { AppState } from "../state/appState";
import { selectStructureTree } from "../state/derived";
import { isFiniteNumber, isRecord, isText, recordsOf, type JsonRecord } from "../state/guards";
import { makeId } from "../state/makeId";
import { labelOf } from "../state/tree";
import { changeTexts, type RoundedPoint } from "./changeTexts";
import type { LageEntry, Snapshot } from "./records";

/** How the change texts name units, vehicles and elements. */
export interface JournalNames {
  /** The node's label in the structure tree, or the id itself when the tree does not hold it. */
  labelOf(id: string): string;
  /** The name of the element type a placement names, or the item id itself when the library lacks it. */
  elementName(itemId: unknown): string;
}

type Identified = JsonRecord & { id: string };
type Positioned = Identified & { x: number; y: number };

const textOf = (value: unknown): string => (isText(value) ? value : "");

// Collections come from files unchecked: records without a text id are not compared, and
// neither are markers or placements without numeric coordinates, which the map cannot show.
function identified(list: unknown): Identified[] {
  return recordsOf<JsonRecord>(list).filter((record): record is Identified => isText(record.id));
}

function positioned(list: unknown): Positioned[] {
  return identified(list).filter((record): record is Positioned => isFiniteNumber(record.x) && isFiniteNumber(record.y));
}

/** Records by id; where a list holds an id twice, the later record wins. */
function byId<T extends Identified>(records: T[]): Map<string, T> {
  return new Map(records.map((record) => [record.id, record]));
}

const rounded = (record: Positioned): RoundedPoint => ({ x: Math.round(record.x), y: Math.round(record.y) });

// Movements of half a board unit or less on both axes are not worth an entry.
const movedFar = (a: Positioned, b: Positioned) => Math.abs(a.x - b.x) > 0.5 || Math.abs(a.y - b.y) > 0.5;

interface PositionTexts {
  moved: (name: string, from: RoundedPoint, to: RoundedPoint) => string;
  added: (name: string, point: RoundedPoint) => string;
  removed: (name: string) => string;
}

function positionChanges(before: unknown, after: unknown, name: (record: Positioned) => string, texts: PositionTexts): string[] {
  const old = positioned(before);
  const oldById = byId(old);
  const current = positioned(after);
  const currentIds = new Set(current.map((record) => record.id));
  const out: string[] = [];
  for (const record of current) {
    const previous = oldById.get(record.id);
    if (!previous) out.push(texts.added(name(record), rounded(record)));
    else if (movedFar(previous, record)) out.push(texts.moved(name(record), rounded(previous), rounded(record)));
  }
  for (const record of old) if (!currentIds.has(record.id)) out.push(texts.removed(name(record)));
  return out;
}

function orderChanges(before: unknown, after: unknown, names: JournalNames): string[] {
  const old = identified(before);
  const oldById = byId(old);
  const current = identified(after);
  const currentIds = new Set(current.map((order) => order.id));
  const out: string[] = [];
  for (const order of current) {
    const previous = oldById.get(order.id);
    const text = textOf(order.text);
    if (!previous) out.push(changeTexts.orderGiven(names.labelOf(textOf(order.assigneeId)), text));
    else if (Boolean(previous.completed) !== Boolean(order.completed)) {
      out.push(order.completed ? changeTexts.orderCompleted(text) : changeTexts.orderReopened(text));
    }
  }
  for (const order of old) if (!currentIds.has(order.id)) out.push(changeTexts.orderDeleted(textOf(order.text)));
  return out;
}

// Only a status that was stored before and now differs is a change: a vehicle's first
// status, and a status that vanished, are not.
function statusChanges(before: unknown, after: unknown, names: JournalNames): string[] {
  if (!isRecord(before) || !isRecord(after)) return [];
  const out: string[] = [];
  for (const [id, value] of Object.entries(after)) {
    if (Object.hasOwn(before, id) && before[id] !== value) out.push(changeTexts.statusChanged(names.labelOf(id), before[id], value));
  }
  return out;
}

/** The change texts between two situations: units, then elements, then orders, then statuses. */
export function changeTextsFor(before: Snapshot, after: Snapshot, names: JournalNames): string[] {
  const unitName = (marker: Positioned) => names.labelOf(marker.id);
  const elementName = (placement: Positioned) => names.elementName(placement.itemId);
  return [
    ...positionChanges(before.markers, after.markers, unitName, {
      moved: changeTexts.unitMoved,
      added: changeTexts.unitAdded,
      removed: changeTexts.unitRemoved,
    }),
    ...positionChanges(before.scenarioPlacements, after.scenarioPlacements, elementName, {
      moved: changeTexts.elementMoved,
      added: changeTexts.elementAdded,
      removed: changeTexts.elementRemoved,
    }),
    ...orderChanges(before.commands, after.commands, names),
    ...statusChanges(before.vehicleStatuses, after.vehicleStatuses, names),
  ];
}

/** One recorded entry per change, all with one time and the one snapshot `after`. */
export function journalEntriesFor(before: Snapshot, after: Snapshot, names: JournalNames, now: Date = new Date()): LageEntry[] {
  const texts = changeTextsFor(before, after, names);
  if (texts.length === 0) return [];
  const at = now.toISOString();
  return texts.map((text) => ({ id: makeId("lage-auto", now.getTime()), at, text, snapshot: after }));
}

/** The names as the structure tree and the library give them at this moment. */
export function journalNames(state: Pick<AppState, "watchPool" | "activeWatchIds" | "scenarioItems">): JournalNames {
  const tree = selectStructureTree(state);
  const items = new Map<unknown, JsonRecord>();
  for (const item of recordsOf<JsonRecord>(state.scenarioItems)) if (!items.has(item.id)) items.set(item.id, item);
  return {
    labelOf: (id) => labelOf(tree, id),
    elementName(itemId) {
      const item = items.get(itemId);
      if (item) return textOf(item.name);
      return itemId === undefined || itemId === null ? "" : String(itemId);
    },
  };
}
