import { useEffect, useRef, useState } from "react";
import { useAppState } from "../state/useAppState";
import { useShownPicture } from "./drawnPictures";
import { drawCopy, releaseCanvas } from "./drawnCopy";
import { copySize } from "./mapPictureCopy";
import { isSvgDataUrl, sharpenMap } from "./svgRasters";
import { wheelRestMs } from "./wheelRest";

/**
 * The map picture, and above it, where the picture is far larger than shown, its copy at the
 * size shown. The copy is made once the wheel rests and shown while the zoom is at most the one
 * it was made for: larger, the picture itself is sharper. An SVG's raster, drawn for 100 % at
 * first, is drawn sharper once the zoom rests larger.
 */
export function MapPicture({ picture }: { picture: unknown }) {
  const source = useShownPicture(picture, "map");
  const zoom = useAppState((s) => s.zoom);
  const resting = useAppState((s) => s.wheelPreviewZoom === null);
  const viewportSize = useAppState((s) => s.viewportSize);
  const image = useRef<HTMLImageElement>(null);
  const copy = useRef<HTMLCanvasElement>(null);
  const [loaded, setLoaded] = useState<string>();
  const [copied, setCopied] = useState<{ source: string; zoom: number }>();

  useEffect(() => {
    if (!resting) return;
    // A copy of a picture of 12 million pixels takes about a tenth of a second: made once the
    // zoom has stayed a moment, not at every step of a run of clicks.
    const timer = setTimeout(() => {
      const img = image.current;
      const canvas = copy.current;
      if (!img || !canvas || !source || loaded !== source) return;
      const size = copySize({ width: img.naturalWidth, height: img.naturalHeight }, { width: img.clientWidth, height: img.clientHeight }, (zoom / 100) * (globalThis.devicePixelRatio || 1));
      if (!size) {
        releaseCanvas(canvas);
        setCopied(undefined);
        return;
      }
      drawCopy(img, canvas, size);
      setCopied({ source, zoom });
    }, wheelRestMs);
    return () => clearTimeout(timer);
  }, [source, loaded, zoom, resting, viewportSize]);
  useEffect(() => {
    if (resting && source && typeof picture === "string" && isSvgDataUrl(picture)) sharpenMap(picture, zoom / 100);
  }, [picture, source, zoom, resting]);
  useEffect(() => () => releaseCanvas(copy.current), []);

  if (!source) return null;
  const shown = copied?.source === source && zoom <= copied.zoom;
  return (
    <>
      {/* Covered, not hidden: the picture stays the page's map, only its pixels are not drawn. */}
      <img ref={image} className={shown ? "imported-map-image covered" : "imported-map-image"} src={source} alt="Importierte Lagekarte" draggable={false} onLoad={() => setLoaded(source)} />
      <canvas ref={copy} className="imported-map-copy" aria-hidden="true" hidden={!shown} />
    </>
  );
}
