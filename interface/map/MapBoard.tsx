import { memo, useEffect, useRef, type CSSProperties, type DragEvent, type MouseEvent, type ReactNode } from "react";
import { useAppState, useStore } from "../state/useAppState";
import { AreaLayer } from "./AreaLayer";
import { BoardLayer } from "./BoardLayer";
import { boardTransform, overlayTransform } from "./boardTransform";
import { boardClick, boardContextMenu, boardMove, boardPress, boardRelease, dropOnBoard, type BoardPointer, type PanStart } from "./boardInput";
import { ContextMenu } from "./ContextMenu";
import { acceptDrag, readDropData } from "./dragData";
import { setDraggedNode } from "./draggedNode";
import { ElementMarkers } from "./ElementMarkers";
import { coordinatesText } from "./mapConfiguration";
import { UnitMarkers } from "./UnitMarkers";
import { useDrawnView } from "./useDrawnView";
import { wheelRest, wheelZoom } from "./zoom";
import { watchWheelRest } from "./wheelRest";

function pointerOf(event: MouseEvent<HTMLElement>): BoardPointer {
  const target = event.target instanceof Element ? event.target : null;
  return {
    clientX: event.clientX,
    clientY: event.clientY,
    button: event.button,
    onUnit: Boolean(target?.closest(".map-marker")),
    onElement: Boolean(target?.closest(".scenario-marker")),
  };
}

function CoordinatesLabel() {
  const configuration = useAppState((s) => s.mapConfiguration);
  return <div className="coordinates">{coordinatesText(configuration)}</div>;
}

/**
 * Outlines and markers, in one layer that the pan shifts as a whole, so the board follows
 * the mouse without drawing any of them anew. While the wheel turns, the layer also scales
 * their drawing from the zoom it was made at to the current one.
 */
function BoardOverlay({ children }: { children: ReactNode }) {
  const zoom = useAppState((s) => s.zoom);
  const offset = useAppState((s) => s.offset);
  const viewportSize = useAppState((s) => s.viewportSize);
  const drawnZoom = useAppState((s) => s.wheelPreviewZoom ?? s.zoom);
  return (
    <div className="board-overlay" style={{ transform: overlayTransform({ zoom, offset, viewportSize }, drawnZoom) }}>
      {children}
    </div>
  );
}

/**
 * The markers stand at their board points in a layer that the zoom transforms as mapToScreen
 * does, each marker undoing the layer's scale: a zoom step sets this layer's style and draws
 * no marker anew.
 */
function MarkerLayer({ children }: { children: ReactNode }) {
  const { scale, matrix } = boardTransform(useDrawnView());
  return (
    <div className="board-markers" style={{ transform: matrix, "--board-scale": scale } as CSSProperties}>
      {children}
    </div>
  );
}

/** The board's layers; each reads what it draws, so the board itself never redraws them. */
const BoardLayers = memo(function BoardLayers() {
  return (
    <>
      <BoardLayer />
      <BoardOverlay>
        <AreaLayer />
        <MarkerLayer>
          <UnitMarkers />
          <ElementMarkers />
        </MarkerLayer>
      </BoardOverlay>
      <CoordinatesLabel />
      <ContextMenu />
    </>
  );
});

/** The map viewport: its layers, and the one place where mouse, wheel and drops on the board are taken. */
export function MapBoard() {
  const store = useStore();
  const panning = useAppState((s) => s.panning);
  const drawing = useAppState((s) => s.areaDraft !== null);
  const wheelTurning = useAppState((s) => s.wheelPreviewZoom !== null);
  const viewport = useRef<HTMLDivElement>(null);
  // Where a pan began; it is never drawn, so it stays out of the state container.
  const panStart = useRef<PanStart>({ x: 0, y: 0, ox: 0, oy: 0 });

  useEffect(() => {
    const element = viewport.current;
    if (!element) return;
    // Markers and outlines are drawn anew at the zoom once the wheel rests.
    const settle = () => store.set(wheelRest);
    const rest = watchWheelRest(settle);
    // Registered by hand: only a listener that is not passive may keep the page from scrolling.
    const onWheel = (event: WheelEvent) => {
      event.preventDefault();
      store.set((s) => wheelZoom(s, event.deltaY));
      rest.turned();
    };
    element.addEventListener("wheel", onWheel, { passive: false });
    return () => {
      element.removeEventListener("wheel", onWheel);
      rest.stop();
      settle();
    };
  }, [store]);

  const box = () => viewport.current?.getBoundingClientRect();
  const release = () => store.set(boardRelease);

  function onMouseDown(event: MouseEvent<HTMLDivElement>) {
    const state = store.get();
    const patch = boardPress(state, pointerOf(event), box());
    if (patch.panning) {
      panStart.current = { x: event.clientX, y: event.clientY, ox: state.offset.x, oy: state.offset.y };
      // Some engines start a text selection from an unselectable box as soon as the pointer
      // crosses text beside it; refusing the press's default prevents that, and also its
      // move of the focus, which is made by hand.
      event.preventDefault();
      if (document.activeElement instanceof HTMLElement) document.activeElement.blur();
    }
    store.set(patch);
  }

  function onDrop(event: DragEvent<HTMLDivElement>) {
    event.preventDefault();
    event.stopPropagation();
    const data = readDropData(event.dataTransfer);
    store.set((s) => dropOnBoard(s, data, event, box()));
    if (!data.placementId && !data.itemId && data.nodeId) setDraggedNode("");
  }

  const classes = ["map-viewport"];
  if (panning) classes.push("dragging");
  if (drawing) classes.push("drawing-area");
  if (wheelTurning) classes.push("wheel-turning");
  return (
    <div
      ref={viewport}
      className={classes.join(" ")}
      onMouseDown={onMouseDown}
      onMouseMove={(event) => store.set((s) => boardMove(s, event, s.areaDraft ? box() : undefined, panStart.current))}
      onMouseUp={release}
      onMouseLeave={release}
      onClick={(event) => store.set((s) => boardClick(s, pointerOf(event), box()))}
      onContextMenu={(event) => {
        if (pointerOf(event).onUnit) return;
        event.preventDefault();
        store.set((s) => boardContextMenu(s, pointerOf(event), box()));
      }}
      onDragEnter={acceptDrag}
      onDragOver={(event) => {
        acceptDrag(event);
        event.stopPropagation();
      }}
      onDrop={onDrop}
    >
      <BoardLayers />
    </div>
  );
}
