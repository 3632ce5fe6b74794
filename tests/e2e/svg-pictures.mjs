// SVG files of the tests that are well-formed and small, yet would make an engine expand,
// draw or decode far more than they show, and the ones of their kind a user may well bring.
import { plainPng } from "./pictures.mjs";

const svgOpen = (width, height, extra = "") => `<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="${width}" height="${height}"${extra}>`;
const pngUrl = (png) => `data:image/png;base64,${png.toString("base64")}`;
const image = (url, x = 0) => `<image x="${x}" y="0" width="100" height="80" href="${url}"/>`;

/** `layers` groups, each drawing the one before `fanOut` times by `use`: fanOut^layers elements from a few KB. */
export function layeredUses(layers, fanOut = 10) {
  let defs = '<rect id="l0" width="1" height="1" fill="#c33"/>';
  for (let layer = 1; layer <= layers; layer++) {
    const uses = Array.from({ length: fanOut }, (_, i) => `<use href="#l${layer - 1}" x="${i}"/>`).join("");
    defs += `<g id="l${layer}">${uses}</g>`;
  }
  return `${svgOpen(100, 100)}<defs>${defs}</defs><use href="#l${layers}"/></svg>`;
}

/** A legend: one symbol of a few shapes drawn `count` times by `use`. */
export function repeatedSymbol(count) {
  const symbol = '<symbol id="zeichen" viewBox="0 0 20 20"><rect width="20" height="20" fill="#fff" stroke="#c33"/><path d="M2 10h16M10 2v16" stroke="#c33"/><circle cx="10" cy="10" r="4" fill="#c33"/></symbol>';
  const uses = Array.from({ length: count }, (_, i) => `<use href="#zeichen" x="${(i % 40) * 25}" y="${Math.floor(i / 40) * 25}" width="20" height="20"/>`).join("");
  return `${svgOpen(1000, 625)}<defs>${symbol}</defs>${uses}</svg>`;
}

/** Entities nested `levels` deep, each ten references to the one before. */
export function nestedEntities(levels = 10) {
  let declarations = '<!ENTITY lol0 "lol">';
  for (let level = 1; level < levels; level++) declarations += `<!ENTITY lol${level} "${`&lol${level - 1};`.repeat(10)}">`;
  return `<?xml version="1.0"?><!DOCTYPE svg [${declarations}]>${svgOpen(100, 100)}<text y="20">&lol${levels - 1};</text></svg>`;
}

/** The SVG fixtures every way in must refuse, with whether for their pixels, and those it must take. */
export async function svgTable() {
  const huge = pngUrl(await plainPng(20000, 20000, { depth: 1 }));
  const large = pngUrl(await plainPng(8000, 6000, { depth: 1 }));
  const medium = pngUrl(await plainPng(4000, 3000));
  const inner = Buffer.from(`${svgOpen(100, 80)}${image(huge)}</svg>`).toString("base64");
  const svg = (name, text, large = false) => ({ name, type: "image/svg+xml", bytes: Buffer.from(text), large });
  return {
    refused: [
      svg("drei-raster.svg", `${svgOpen(1000, 800)}${image(huge)}${image(huge, 100)}${image(huge, 200)}</svg>`, true),
      svg("zwei-raster.svg", `${svgOpen(1000, 800)}${image(large)}${image(medium, 100)}</svg>`, true),
      svg("lachen.svg", nestedEntities()),
      svg("use-lagen.svg", layeredUses(6)),
      svg("extern.svg", `<?xml version="1.0"?><!DOCTYPE svg [<!ENTITY fremd SYSTEM "file:///etc/passwd">]>${svgOpen(100, 100)}<text y="20">&fremd;</text></svg>`),
      svg("svg-in-svg.svg", `${svgOpen(1000, 800)}<image width="100" height="80" href="data:image/svg+xml;base64,${inner}"/></svg>`, true),
    ],
    taken: [
      svg(
        "namensraum.svg",
        `<?xml version="1.0"?><!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd" [<!ENTITY ns_svg "http://www.w3.org/2000/svg"><!ENTITY ns_xlink "http://www.w3.org/1999/xlink">]><svg xmlns="&ns_svg;" xmlns:xlink="&ns_xlink;" width="40" height="30"><rect width="40" height="30" fill="#36c"/></svg>`,
      ),
      svg("legende.svg", repeatedSymbol(1000)),
      svg("mit-foto.svg", `${svgOpen(400, 300)}<image width="400" height="300" href="${medium}"/></svg>`),
    ],
  };
}
