import { halvingSteps, type PixelSize } from "./mapPictureCopy";

/** Gives a canvas's pixels back at once, rather than when it is collected. */
export function releaseCanvas(canvas: HTMLCanvasElement | null | undefined) {
  if (canvas) canvas.width = canvas.height = 0;
}

/** Draws the picture into the canvas at the given size, halving it step by step; the steps between are given back. */
export function drawCopy(picture: HTMLImageElement, canvas: HTMLCanvasElement, size: PixelSize) {
  let source: CanvasImageSource = picture;
  let sourceSize: PixelSize = { width: picture.naturalWidth, height: picture.naturalHeight };
  const steps = halvingSteps(sourceSize, size);
  steps.forEach((step, index) => {
    const into = index === steps.length - 1 ? canvas : document.createElement("canvas");
    into.width = step.width;
    into.height = step.height;
    const context = into.getContext("2d");
    if (!context) return;
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = "high";
    context.drawImage(source, 0, 0, sourceSize.width, sourceSize.height, 0, 0, step.width, step.height);
    if (source instanceof HTMLCanvasElement) releaseCanvas(source);
    source = into;
    sourceSize = step;
  });
}
