// A map picture far larger than it is shown is given to the engine as a copy at the size it is
// shown: the engines scale a layer down by sampling it, and at a fifth of its size thin
// outlines and labels fall apart into broken dark streaks. The copy is made by halving, each
// step averaging four pixels into one, and made anew once per zoom step.

export interface PixelSize {
  width: number;
  height: number;
}

/**
 * The engine samples a picture well enough down to this many of its pixels to a screen pixel;
 * the copy has as many, so that where its pixels fall between the screen's does not matter.
 */
const sampledWell = 2;

/**
 * The size in screen pixels of a copy for a picture of `natural` pixels shown fitted whole in
 * a box of `box` CSS pixels at `scale` screen pixels to a CSS pixel, or nothing when the
 * engine draws the picture well as it is.
 */
export function copySize(natural: PixelSize, box: PixelSize, scale: number): PixelSize | undefined {
  if (natural.width <= 0 || natural.height <= 0 || box.width <= 0 || box.height <= 0 || !(scale > 0)) return undefined;
  const fitted = Math.min(box.width / natural.width, box.height / natural.height) * scale;
  if (fitted * sampledWell >= 1) return undefined;
  const copied = fitted * sampledWell;
  return { width: Math.max(1, Math.round(natural.width * copied)), height: Math.max(1, Math.round(natural.height * copied)) };
}

/** The sizes the picture passes through on its way down: halved while half is still as large as the copy, then the copy's. */
export function halvingSteps(from: PixelSize, to: PixelSize): PixelSize[] {
  const steps: PixelSize[] = [];
  let { width, height } = from;
  while (width > to.width || height > to.height) {
    width = Math.max(to.width, Math.ceil(width / 2));
    height = Math.max(to.height, Math.ceil(height / 2));
    steps.push({ width, height });
  }
  return steps;
}
