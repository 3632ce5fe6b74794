import { isRecord, isText, type JsonRecord } from "./guards";

export type TreeKind = "verband" | "fahrzeug" | "trupp" | "person";

/** A node of the structure tree: derived from the active stations, never stored. */
export interface TreeNode {
  id: string;
  label: string;
  kind: TreeKind;
  tacticalSign?: string;
  tacticalSignImage?: string;
  children?: TreeNode[];
}

export interface FindResult {
  node: TreeNode;
  parent: string;
}

function text(record: JsonRecord, key: string): string {
  const value = record[key];
  return isText(value) ? value : "";
}

function listOf(record: JsonRecord, key: string): JsonRecord[] {
  const value = record[key];
  // Entries that are not records cannot be shown as nodes and are passed over.
  return Array.isArray(value) ? value.filter(isRecord) : [];
}

function treeNode(record: JsonRecord, label: string, kind: TreeKind, children?: TreeNode[]): TreeNode {
  const node: TreeNode = { id: text(record, "id"), label, kind };
  if (record.tacticalSign !== undefined) node.tacticalSign = record.tacticalSign as string;
  if (record.tacticalSignImage !== undefined) node.tacticalSignImage = record.tacticalSignImage as string;
  if (children) node.children = children;
  return node;
}

function levelFour(record: JsonRecord): TreeNode {
  return treeNode(
    record,
    text(record, "name") || "Unbenannter Eintrag",
    record.kind === "mannschaft" ? "trupp" : "person",
  );
}

function levelThree(record: JsonRecord): TreeNode {
  const isTrupp = record.kind === "trupp";
  return treeNode(
    record,
    text(record, "name") || (isTrupp ? "Unbenannter Trupp" : "Unbenannte Funktion"),
    isTrupp ? "trupp" : "person",
    listOf(record, "children").map(levelFour),
  );
}

function vehicleNode(record: JsonRecord): TreeNode {
  return treeNode(
    record,
    text(record, "callSign") || text(record, "type") || "Unbenanntes Fahrzeug",
    "fahrzeug",
    listOf(record, "structure").map(levelThree),
  );
}

function stationNode(record: JsonRecord): TreeNode {
  return treeNode(
    record,
    text(record, "name") || "Unbenannte Wache",
    "verband",
    listOf(record, "vehicles").map(vehicleNode),
  );
}

/** Level-1 nodes of the given stations, in their order. */
export function buildTree(stations: readonly unknown[]): TreeNode[] {
  return stations.filter(isRecord).map(stationNode);
}

/** The stations of the pool whose id is active, in pool order. */
export function activeStations(watchPool: readonly unknown[], activeWatchIds: readonly unknown[]): unknown[] {
  const active = new Set(activeWatchIds);
  return watchPool.filter((station) => isRecord(station) && active.has(station.id));
}

export function findNode(nodes: readonly TreeNode[], id: string, parent = "–"): FindResult | undefined {
  for (const node of nodes) {
    if (node.id === id) return { node, parent };
    if (node.children) {
      const hit = findNode(node.children, id, node.label);
      if (hit) return hit;
    }
  }
  return undefined;
}

export function flattenTree(nodes: readonly TreeNode[]): TreeNode[] {
  const out: TreeNode[] = [];
  const walk = (list: readonly TreeNode[]) => {
    for (const node of list) {
      out.push(node);
      if (node.children) walk(node.children);
    }
  };
  walk(nodes);
  return out;
}

export function labelOf(tree: readonly TreeNode[], id: string): string {
  return findNode(tree, id)?.node.label ?? id;
}

export function kindOf(tree: readonly TreeNode[], id: string): TreeKind {
  return findNode(tree, id)?.node.kind ?? "person";
}

export function tacticalSignOf(tree: readonly TreeNode[], id: string): string | undefined {
  return findNode(tree, id)?.node.tacticalSign;
}

export function tacticalSignImageOf(tree: readonly TreeNode[], id: string): string | undefined {
  return findNode(tree, id)?.node.tacticalSignImage;
}

export function descendantIds(tree: readonly TreeNode[], id: string): string[] {
  const found = findNode(tree, id);
  return found ? flattenTree(found.node.children ?? []).map((node) => node.id) : [];
}
