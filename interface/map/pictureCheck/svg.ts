const svgNamespace = "http://www.w3.org/2000/svg";

/**
 * Whether an SVG's text, already judged by what it draws, is well-formed XML whose root is an
 * SVG element; a picture in any other form is not shown.
 */
export function isWellFormedSvg(text: string): boolean {
  const document = new DOMParser().parseFromString(text, "image/svg+xml");
  const root = document.documentElement;
  return document.getElementsByTagName("parsererror").length === 0 && root?.localName === "svg" && root.namespaceURI === svgNamespace;
}
