export const shippedFamilies = { sans: "Liberation Sans", serif: "Liberation Serif", mono: "Liberation Mono" } as const;

export type ShippedFamily = (typeof shippedFamilies)[keyof typeof shippedFamilies];

/**
 * The renderer's own defaults. It finds a face only by its exact name and puts its default in
 * place of every generic family, so the rewriter names a shipped family wherever a picture
 * names one; the default is for text that names none, drawn as the engines' standard font is.
 */
export const rendererFamilies = {
  defaultFontFamily: shippedFamilies.serif,
  serifFamily: shippedFamilies.serif,
  sansSerifFamily: shippedFamilies.sans,
  monospaceFamily: shippedFamilies.mono,
  cursiveFamily: shippedFamilies.serif,
  fantasyFamily: shippedFamilies.serif,
};
