/** A picture's size in pixels, as its own header gives it. */
export interface PictureSize {
  width: number;
  height: number;
}
