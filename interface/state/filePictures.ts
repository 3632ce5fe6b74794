import { isImageDataUrl as isPicture, judgeBytes, judgeDataUrl, maxPicturePixels, releasePicture, withholdPicture, type Judged } from "../map/pictures";
import { prepareRenderer, type RasterUse } from "../map/pictureCheck/svgRaster";
import { isSvgDataUrl } from "../map/svgRasters";
import type { AppState } from "./appState";
import { isList, isRecord, type JsonRecord } from "./guards";
import { withoutStoredPictures } from "./startMark";
import { joinedTexts, statusTexts } from "./statusTexts";
import type { AppStore } from "./useAppState";
import type { StartRead } from "./workStateStorage";

// The pictures that files and the stored work state bring in, wherever they lie: the map
// image, the tactical signs of stations, vehicles and crew nodes, and the library's symbols.
// Each is checked from its bytes before it is drawn; an SVG from a file is drawn afterwards,
// and one that cannot be drawn is kept as it came, as a stored one is.

type PictureValues = Partial<Pick<AppState, "mapImage" | "watchPool" | "scenarioItems">>;
type Judge = (dataUrl: string, use: RasterUse) => Promise<Judged>;

/** Levels below a station that hold signs: its vehicles, their level-3 nodes, and theirs. */
const childLists = ["vehicles", "structure", "children"] as const;

/** Calls `visit` for every record that may carry a sign, and builds the pool again from what it gives. */
function mapSignHolders(pool: unknown[], visit: (record: JsonRecord) => JsonRecord): unknown[] {
  const walk = (value: unknown, depth: number): unknown => {
    if (!isRecord(value)) return value;
    let record = visit(value);
    const key = childLists[depth];
    const children = key && record[key];
    if (isList(children)) {
      const mapped = children.map((child) => walk(child, depth + 1));
      if (mapped.some((child, index) => child !== children[index])) record = { ...record, [key]: mapped };
    }
    return record;
  };
  const mapped = pool.map((station) => walk(station, 0));
  return mapped.some((station, index) => station !== pool[index]) ? mapped : pool;
}

function signPictures(pool: unknown[]): string[] {
  const found: string[] = [];
  mapSignHolders(pool, (record) => {
    if (isPicture(record.tacticalSignImage)) found.push(record.tacticalSignImage);
    return record;
  });
  return found;
}

const symbolPictures = (items: unknown[]) => items.filter(isRecord).map((item) => item.symbolImage).filter(isPicture);

type Fault = Exclude<Judged, "picture">;

/** How many pictures of one kind fail, by why. */
type FaultCounts = Record<Fault, number>;

/** What is wrong with the pictures of some values: the map's verdict, how many signs and symbols fail, and why. */
export interface PictureFaults {
  map?: Fault;
  signs: FaultCounts;
  symbols: FaultCounts;
  /** Every failing picture. */
  failing: Set<string>;
  /** Every picture that may be shown. */
  passing: string[];
}

async function findFaults(values: PictureValues, judgeOne: Judge, included: (dataUrl: string) => boolean = () => true): Promise<PictureFaults> {
  // The map and the signs or symbols are drawn at sizes of their own, so each use is judged apart.
  const verdicts: Record<RasterUse, Map<string, Promise<Judged>>> = { map: new Map(), sign: new Map() };
  const judge = (use: RasterUse) => (dataUrl: string) => {
    let verdict = verdicts[use].get(dataUrl);
    if (!verdict) verdicts[use].set(dataUrl, (verdict = judgeOne(dataUrl, use)));
    return verdict;
  };
  const failing = new Set<string>();
  const faultsOf = async (pictures: string[]) => {
    const counts: FaultCounts = { undecodable: 0, tooLarge: 0 };
    const chosen = pictures.filter(included);
    for (const [index, verdict] of (await Promise.all(chosen.map(judge("sign")))).entries()) {
      if (verdict === "picture") continue;
      counts[verdict]++;
      failing.add(chosen[index]);
    }
    return counts;
  };
  const map = isPicture(values.mapImage) && included(values.mapImage) ? await judge("map")(values.mapImage) : "picture";
  const signs = await faultsOf(isList(values.watchPool) ? signPictures(values.watchPool) : []);
  const symbols = await faultsOf(isList(values.scenarioItems) ? symbolPictures(values.scenarioItems) : []);
  if (map !== "picture") failing.add(values.mapImage as string);
  const judged = new Set([...verdicts.map.keys(), ...verdicts.sign.keys()]);
  const passing = [...judged].filter((dataUrl) => !failing.has(dataUrl));
  return { ...(map === "picture" ? {} : { map }), signs, symbols, failing, passing };
}

const counted = (count: number, one: string, many: string, state: string) => (count === 0 ? [] : [`${count} ${count === 1 ? one : many} ${state}`]);
const bound = `höchstens ${maxPicturePixels / 1_000_000} Millionen Bildpunkte`;

/**
 * The notes that say which pictures are not shown, in the words of a status line. A file's
 * pictures over the pixel bound are named as too large, apart from those that do not read;
 * at start both are simply not shown.
 */
export function faultTexts(faults: PictureFaults, state: "nicht lesbar" | "nicht anzeigbar"): string[] {
  const apart = state === "nicht lesbar";
  const map = !faults.map ? [] : faults.map === "tooLarge" && apart ? [`Kartenbild zu groß (${bound})`] : [`Kartenbild ${state}`];
  const kind = (counts: FaultCounts, one: string, many: string) =>
    apart ? [...counted(counts.tooLarge, one, many, "zu groß"), ...counted(counts.undecodable, one, many, state)] : counted(counts.tooLarge + counts.undecodable, one, many, state);
  return [...map, ...kind(faults.signs, "taktisches Zeichen", "taktische Zeichen"), ...kind(faults.symbols, "Symbolbild", "Symbolbilder")];
}

/**
 * How long a file waits for its SVGs' drawings before it is taken with those not drawn yet:
 * enough for an ordinary map and its signs to come with the file, little beside a file's read.
 */
export const fileDrawingBound = 2000;

/** A file's update as it is taken, the notes that say what it left out or cannot draw, and those that follow. */
export interface TakenPictures<P> {
  patch: P;
  notes: string[];
  /** The notes of the SVGs still drawn when the file was taken, once every one has settled. */
  later?: Promise<string[]>;
}

/** The values without the pictures that failed: the map is left as it was, a sign or symbol is dropped from its record. */
function withoutFailing<P extends PictureValues>(patch: P, faults: PictureFaults): P {
  if (faults.failing.size === 0) return patch;
  const without: P = { ...patch };
  if (faults.map) delete without.mapImage;
  const dropFailing = (record: JsonRecord, key: string) => {
    if (!faults.failing.has(record[key] as string)) return record;
    const { [key]: _left, ...rest } = record;
    return rest;
  };
  const anyOf = (counts: FaultCounts) => counts.tooLarge + counts.undecodable > 0;
  if (anyOf(faults.signs) && without.watchPool) without.watchPool = mapSignHolders(without.watchPool, (record) => dropFailing(record, "tacticalSignImage")) as P["watchPool"];
  if (anyOf(faults.symbols) && without.scenarioItems) without.scenarioItems = without.scenarioItems.map((item) => (isRecord(item) ? dropFailing(item, "symbolImage") : item)) as P["scenarioItems"];
  return without;
}

/** What `settling` gives if it settles within `bound` ms, else undefined. */
function within<T>(settling: Promise<T>, bound: number): Promise<T | undefined> {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => resolve(undefined), bound);
    settling.then(resolve, reject).finally(() => clearTimeout(timer));
  });
}

/** Says which pictures cannot be drawn, found after their file or the start was taken: in the status line, and again at the next save. */
export function joinLateNotes(store: AppStore, late: string[]): void {
  if (late.length > 0) store.set((state) => ({ statusText: joinedTexts(state.statusText, ...late), startNotice: joinedTexts(state.startNotice, ...late) }));
}

let lastCheck: Promise<unknown> = Promise.resolve();

/**
 * A file's update without the pictures that fail their check of bytes, and the notes that
 * say so. A failing map image leaves the map shown before in place; a failing sign or symbol
 * is dropped from its record, which keeps its text. An SVG that passes is kept as it came,
 * whether it can be drawn or not: its drawings are waited for at most `bound` ms, so that a
 * file is taken in bounded time however many it holds; those that cannot be drawn are named
 * then, or in `later` once all have settled. Files are settled in the order they came.
 * On a page without the stored pictures a file's pictures are taken unread, kept and not
 * drawn, as the stored ones are; the next start checks them.
 */
export function leaveOutFaultyPictures<P extends PictureValues>(patch: P, bound = fileDrawingBound): Promise<TakenPictures<P>> {
  if (withoutStoredPictures) return Promise.resolve({ patch, notes: [] });
  const checked = lastCheck.then(async (): Promise<TakenPictures<P>> => {
    const faults = await findFaults(patch, judgeBytes);
    const taken = withoutFailing(patch, faults);
    const notes = faultTexts(faults, "nicht lesbar");
    const drawings = findFaults(taken, judgeDataUrl, isSvgDataUrl).then((undrawn) => faultTexts(undrawn, "nicht anzeigbar"));
    const drawn = await within(drawings, bound);
    return drawn ? { patch: taken, notes: [...notes, ...drawn] } : { patch: taken, notes, later: drawings };
  });
  lastCheck = checked.catch(() => undefined);
  return checked;
}

/** Whether the values hold an SVG picture: as the map image, a sign or a symbol. */
export function holdsSvg(values: PictureValues): boolean {
  const pictures = [values.mapImage, ...(isList(values.watchPool) ? signPictures(values.watchPool) : []), ...(isList(values.scenarioItems) ? symbolPictures(values.scenarioItems) : [])];
  return pictures.some((picture) => isPicture(picture) && isSvgDataUrl(picture));
}

/**
 * Starts the renderer while the start screen shows, where the stored values hold an SVG: it
 * compiles meanwhile, so that the workspace finds it ready. A start without one loads no more.
 */
export function prepareForStoredSvgs(values: PictureValues): void {
  if (!withoutStoredPictures && holdsSvg(values)) prepareRenderer();
}

/**
 * The map image of the key-value store is the first value of the map, before the start read
 * has checked it: it is held back from drawing until then, lest a picture that cannot be
 * shown is drawn while the read is under way.
 */
export function holdBackFirstMapImage(mapImage: unknown): void {
  if (isPicture(mapImage)) withholdPicture(mapImage);
}

/**
 * Checks the pictures the start is about to draw: the first map image, the stored record's
 * pictures and those of changes kept with it. Those that fail stay stored but are never
 * drawn; gives the notes that say so. A page without the stored pictures reads none of them.
 * With `svgNotes`, the start does not wait for the SVGs: they reach the engine only as
 * rasters, which are drawn when they are ready, and a drawing can take the renderer's whole
 * time bound. The notes about them are handed over as they come.
 */
export async function withholdFaultyPictures(firstMapImage: unknown, read?: StartRead, svgNotes?: (later: Promise<string[]>) => void): Promise<string[]> {
  if (withoutStoredPictures) return [statusTexts.withoutPictures];
  const values: PictureValues[] = [{ mapImage: firstMapImage as string | null }];
  if (read?.record) values.push(read.record as PictureValues);
  for (const changes of read?.unsaved ?? []) if (isRecord(changes) && isRecord(changes.fields)) values.push(changes.fields as PictureValues);
  const pictures = mergedPictures(values);
  prepareForStoredSvgs(pictures);
  const settle = (faults: PictureFaults) => {
    for (const dataUrl of faults.failing) withholdPicture(dataUrl);
    for (const dataUrl of faults.passing) releasePicture(dataUrl);
    return faultTexts(faults, "nicht anzeigbar");
  };
  if (!svgNotes) return settle(await findFaults(pictures, judgeDataUrl));
  svgNotes(findFaults(pictures, judgeDataUrl, isSvgDataUrl).then(settle));
  return settle(await findFaults(pictures, judgeDataUrl, (dataUrl) => !isSvgDataUrl(dataUrl)));
}

/** The pictures of several sets of values as one: the map image the last of them gives, every sign and symbol. */
function mergedPictures(values: PictureValues[]): PictureValues {
  const mapImages = values.map((value) => value.mapImage).filter(isPicture);
  return {
    mapImage: mapImages[mapImages.length - 1] ?? null,
    watchPool: values.flatMap((value) => (isList(value.watchPool) ? value.watchPool : [])),
    scenarioItems: values.flatMap((value) => (isList(value.scenarioItems) ? value.scenarioItems : [])),
  };
}
