/**
 * The most pixels a picture may have. The engines hold a picture decoded at four bytes a
 * pixel, the Linux window's engine several times over while it decodes and draws the map:
 * there a map of 35 million pixels brings the page's process to 0.9–1.15 GB, one of 60
 * million to 1.3–1.6 GB, from one run to the next. A map scanned from A0 at 150 dpi
 * (35 million pixels) passes.
 */
export const maxPicturePixels = 40_000_000;
