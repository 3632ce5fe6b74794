// Only the page imports the faces' addresses: the worker has them from its setup, and a build
// that saw them in its script would emit the fonts twice.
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
