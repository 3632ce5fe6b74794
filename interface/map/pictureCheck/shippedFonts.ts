import monoBold from "shipped-font/LiberationMono-Bold.ttf?url";
import monoBoldItalic from "shipped-font/LiberationMono-BoldItalic.ttf?url";
import monoItalic from "shipped-font/LiberationMono-Italic.ttf?url";
import mono from "shipped-font/LiberationMono-Regular.ttf?url";
import sansBold from "shipped-font/LiberationSans-Bold.ttf?url";
import sansBoldItalic from "shipped-font/LiberationSans-BoldItalic.ttf?url";
import sansItalic from "shipped-font/LiberationSans-Italic.ttf?url";
import sans from "shipped-font/LiberationSans-Regular.ttf?url";
import serifBold from "shipped-font/LiberationSerif-Bold.ttf?url";
import serifBoldItalic from "shipped-font/LiberationSerif-BoldItalic.ttf?url";
import serifItalic from "shipped-font/LiberationSerif-Italic.ttf?url";
import serif from "shipped-font/LiberationSerif-Regular.ttf?url";

/** Every face the renderer is given: three families, each upright and italic, regular and bold. */
export const shippedFontUrls = [sans, sansBold, sansItalic, sansBoldItalic, serif, serifBold, serifItalic, serifBoldItalic, mono, monoBold, monoItalic, monoBoldItalic];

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
