const svgNamespace = "http://www.w3.org/2000/svg";

/** Whether the bytes are well-formed UTF-8 XML whose root is an SVG element; a picture in any other form is not shown. */
export function isWholeSvg(bytes: Uint8Array): boolean {
  let text: string;
  try {
    text = new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch {
    return false;
  }
  const document = new DOMParser().parseFromString(text, "image/svg+xml");
  const root = document.documentElement;
  return document.getElementsByTagName("parsererror").length === 0 && root?.localName === "svg" && root.namespaceURI === svgNamespace;
}
