import { createContext, memo, useContext, type KeyboardEvent } from "react";
import type { TreeNode } from "../state/tree";
import { startNodeDrag } from "../map/dragData";
import { endNodeDrag } from "../map/draggedNode";
import { signOf } from "./signOperations";
import { treeRowHeight, treeSlices } from "./treeWindow";
import { ShownPicture } from "../map/ShownPicture";

interface TreeRowProps {
  node: TreeNode;
  depth: number;
  selected: string;
  armed: string | null;
  onSelect: (id: string) => void;
  onArm: (id: string) => void;
  /** The part of the branch's rows to draw, counted from its own row; the rest is stood in for. */
  from: number;
  to: number;
}

/**
 * The rows folded while the panel is shown. The panel keeps them rather than each row, since
 * scrolling takes rows out of the drawing and back, and it needs them for the rows' heights.
 */
export interface FoldState {
  folded: ReadonlySet<string>;
  setFolded(node: TreeNode, folded: boolean): void;
}
export const FoldMemory = createContext<FoldState>({ folded: new Set(), setFolded() {} });

/** Stands in for rows out of view with their height. */
function RowGap({ rows }: { rows: number }) {
  return <div style={{ height: rows * treeRowHeight }} />;
}

/** The branches of `nodes` whose rows `from` to `to` reach into the drawing, the others as gaps. */
export function TreeBranches({ nodes, from, to, ...row }: Omit<TreeRowProps, "node"> & { nodes: readonly TreeNode[] }) {
  const { folded } = useContext(FoldMemory);
  return treeSlices(nodes, folded, from, to).map((slice, index) =>
    "rows" in slice ? <RowGap key={`gap-${index}`} rows={slice.rows} /> : <TreeRow key={slice.node.id} {...row} node={slice.node} from={slice.from} to={slice.to} />,
  );
}

const glyphs: Record<string, string> = { fahrzeug: "▰", person: "●", trupp: "◆" };

function treeIcon(node: TreeNode) {
  const sign = signOf(node);
  if (sign.image) return <ShownPicture picture={sign.image} use="sign" className="mini-tactical-image" alt="" fallback={glyphs[node.kind] ?? "▦"} />;
  if (sign.text) return <span className="mini-tactical-sign">{sign.text}</span>;
  return glyphs[node.kind] ?? "▦";
}

function TreeRowView({ node, depth, selected, armed, onSelect, onArm, from, to }: TreeRowProps) {
  const memory = useContext(FoldMemory);
  const expanded = !memory.folded.has(node.id);
  const children = node.children ?? [];
  const isArmed = armed === node.id;
  const activate = () => {
    onSelect(node.id);
    onArm(node.id);
  };
  const handleKey = (event: KeyboardEvent) => {
    if (event.target !== event.currentTarget || (event.key !== "Enter" && event.key !== " ")) return;
    event.preventDefault();
    activate();
  };
  let className = "tree-row";
  if (selected === node.id) className += " selected";
  if (isArmed) className += " armed";
  return (
    <div className="tree-branch">
      <div
        className={className}
        role="button"
        tabIndex={0}
        draggable
        title={isArmed ? "Ausgewählt – jetzt auf die Karte klicken" : "Anklicken und anschließend auf der Lagekarte platzieren"}
        data-depth={depth}
        onClick={activate}
        onKeyDown={handleKey}
        onDragStart={(event) => startNodeDrag(event.dataTransfer, node.id)}
        onDragEnd={endNodeDrag}
      >
        <button
          type="button"
          className={children.length > 0 ? "tree-toggle" : "tree-toggle invisible"}
          aria-label={`${node.label}${expanded ? " einklappen" : " ausklappen"}`}
          onClick={(event) => {
            event.stopPropagation();
            memory.setFolded(node, expanded);
          }}
        >
          {expanded ? "⌄" : "›"}
        </button>
        <span className={`tree-icon ${node.kind}`}>{treeIcon(node)}</span>
        <span className="tree-label">{node.label}</span>
        <i className="status-dot" title="Verfügbar" />
      </div>
      {expanded && <TreeBranches nodes={children} depth={depth + 1} selected={selected} armed={armed} onSelect={onSelect} onArm={onArm} from={from - 1} to={to - 1} />}
    </div>
  );
}

// Every change of the pool derives a new tree, and every click moves the selection; a
// branch draws again only when its nodes differ or the selection or arming enters or
// leaves it, so that a large tree stays quick to edit and to click.
function sameNode(a: TreeNode, b: TreeNode): boolean {
  if (a === b) return true;
  if (a.id !== b.id || a.label !== b.label || a.kind !== b.kind || a.tacticalSign !== b.tacticalSign || a.tacticalSignImage !== b.tacticalSignImage) return false;
  const x = a.children;
  const y = b.children;
  if (!x || !y) return x === y;
  return x.length === y.length && x.every((child, index) => sameNode(child, y[index]!));
}

function holds(node: TreeNode, id: string | null): boolean {
  return node.id === id || (node.children?.some((child) => holds(child, id)) ?? false);
}

function touched(node: TreeNode, before: string | null, after: string | null): boolean {
  return before !== after && (holds(node, before) || holds(node, after));
}

function sameBranch(prev: TreeRowProps, next: TreeRowProps): boolean {
  return (
    prev.depth === next.depth &&
    prev.from === next.from &&
    prev.to === next.to &&
    prev.onSelect === next.onSelect &&
    prev.onArm === next.onArm &&
    sameNode(prev.node, next.node) &&
    !touched(next.node, prev.selected, next.selected) &&
    !touched(next.node, prev.armed, next.armed)
  );
}

/** One node with its descendants; rows start expanded. */
export const TreeRow = memo(TreeRowView, sameBranch);
