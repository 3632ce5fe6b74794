// The static picture of SVG: the elements and attributes a rewritten picture may hold. What is
// not named here, such as foreignObject, scripts, animation, links to other documents and
// event handlers, is left out of what is drawn.

export const svgNamespace = "http://www.w3.org/2000/svg";
export const xlinkNamespace = "http://www.w3.org/1999/xlink";

const filterPrimitives = [
  "feBlend", "feColorMatrix", "feComponentTransfer", "feComposite", "feConvolveMatrix", "feDiffuseLighting",
  "feDisplacementMap", "feDistantLight", "feDropShadow", "feFlood", "feFuncA", "feFuncB", "feFuncG", "feFuncR",
  "feGaussianBlur", "feMerge", "feMergeNode", "feMorphology", "feOffset", "fePointLight", "feSpecularLighting",
  "feSpotLight", "feTile", "feTurbulence",
];

export const staticElements = new Set([
  "svg", "g", "defs", "symbol", "use", "switch", "path", "rect", "circle", "ellipse", "line", "polyline", "polygon",
  "text", "tspan", "textPath", "image", "linearGradient", "radialGradient", "stop", "pattern", "clipPath", "mask",
  "marker", "filter", "style", ...filterPrimitives,
]);

/** Elements drawn as a group: a link draws what it holds, without being one. */
export const drawnAsGroup = new Set(["a"]);

/** Elements whose reference may name another element of the picture. */
export const referringElements = new Set(["use", "textPath", "linearGradient", "radialGradient", "pattern", "filter"]);

export const shapeElements = new Set(["path", "line", "polyline", "polygon"]);

export const textElements = new Set(["text", "tspan", "textPath", "style"]);

const presentation = [
  "alignment-baseline", "baseline-shift", "clip-path", "clip-rule", "color", "color-interpolation",
  "color-interpolation-filters", "direction", "display", "dominant-baseline", "fill", "fill-opacity", "fill-rule",
  "filter", "flood-color", "flood-opacity", "font", "font-family", "font-kerning", "font-size", "font-size-adjust",
  "font-stretch", "font-style", "font-variant", "font-weight", "image-rendering", "isolation", "letter-spacing",
  "lighting-color", "marker-end", "marker-mid", "marker-start", "mask", "mask-type", "mix-blend-mode", "opacity",
  "overflow", "paint-order", "shape-rendering", "stop-color", "stop-opacity", "stroke", "stroke-dasharray",
  "stroke-dashoffset", "stroke-linecap", "stroke-linejoin", "stroke-miterlimit", "stroke-opacity", "stroke-width",
  "text-anchor", "text-decoration", "text-rendering", "transform", "unicode-bidi", "visibility", "word-spacing",
  "writing-mode",
];

const geometry = [
  "id", "class", "style", "x", "y", "width", "height", "rx", "ry", "cx", "cy", "r", "fx", "fy", "fr", "x1", "y1",
  "x2", "y2", "d", "points", "pathLength", "viewBox", "preserveAspectRatio", "offset", "gradientUnits",
  "gradientTransform", "spreadMethod", "patternUnits", "patternContentUnits", "patternTransform", "clipPathUnits",
  "maskUnits", "maskContentUnits", "markerUnits", "markerWidth", "markerHeight", "refX", "refY", "orient",
  "filterUnits", "primitiveUnits", "in", "in2", "result", "stdDeviation", "dx", "dy", "rotate", "lengthAdjust",
  "textLength", "startOffset", "method", "spacing", "side", "mode", "operator", "k1", "k2", "k3", "k4", "type",
  "values", "tableValues", "slope", "intercept", "amplitude", "exponent", "offset", "order", "kernelMatrix",
  "divisor", "bias", "targetX", "targetY", "edgeMode", "preserveAlpha", "surfaceScale", "diffuseConstant",
  "specularConstant", "specularExponent", "kernelUnitLength", "azimuth", "elevation", "z", "pointsAtX",
  "pointsAtY", "pointsAtZ", "limitingConeAngle", "scale", "xChannelSelector", "yChannelSelector", "radius",
  "baseFrequency", "numOctaves", "seed", "stitchTiles", "systemLanguage",
];

/** Attributes in no namespace that a rewritten element may keep; references are handled apart. */
export const staticAttributes = new Set([...presentation, ...geometry]);
