import type { ReactNode } from "react";
import type { RasterUse } from "./pictureCheck/svgRaster";
import { useShownPicture } from "./drawnPictures";

interface ShownPictureProps {
  /** The stored picture: a data URL, or any value, which shows the fallback. */
  picture: unknown;
  use: RasterUse;
  className?: string;
  alt: string;
  /** What stands in its place while it cannot be drawn. */
  fallback?: ReactNode;
}

/** A stored picture as the engine may draw it: an SVG only as its raster. */
export function ShownPicture({ picture, use, className, alt, fallback = null }: ShownPictureProps) {
  const source = useShownPicture(picture, use);
  return source ? <img className={className} src={source} alt={alt} draggable={false} /> : <>{fallback}</>;
}
