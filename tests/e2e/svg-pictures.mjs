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
    ],
    taken: [
      svg(
        "namensraum.svg",
        `<?xml version="1.0"?><!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd" [<!ENTITY ns_svg "http://www.w3.org/2000/svg"><!ENTITY ns_xlink "http://www.w3.org/1999/xlink">]><svg xmlns="&ns_svg;" xmlns:xlink="&ns_xlink;" width="40" height="30"><rect width="40" height="30" fill="#36c"/></svg>`,
      ),
      svg("legende.svg", repeatedSymbol(1000)),
      svg("mit-foto.svg", `${svgOpen(400, 300)}<image width="400" height="300" href="${medium}"/></svg>`),
      // An SVG embedded in an SVG is left out of the drawing, with all it embeds.
      svg("svg-in-svg.svg", `${svgOpen(1000, 800)}<rect width="1000" height="800" fill="#36c"/><image width="100" height="80" href="data:image/svg+xml;base64,${inner}"/></svg>`),
    ],
  };
}

/**
 * The SVG fixtures an attacker brings, each of one kind: pictures a list of text rules does not
 * see, drawing it counts wrongly, drawing it does not count. `rewritten` says what the program's
 * rewriting makes of each: refused for why, or drawable, the danger left out.
 */
export async function attackTable() {
  const huge = pngUrl(await plainPng(20000, 20000, { depth: 1 }));
  const small = pngUrl(await plainPng(40, 30));
  const open = svgOpen(400, 300);
  const html = (body) => `${open}<foreignObject width="400" height="300"><div xmlns="http://www.w3.org/1999/xhtml">${body}</div></foreignObject></svg>`;
  const withNewline = huge.replace("base64,", "base64,&#10;&#9;");
  const svg = (name, text, rewritten) => ({ name, type: "image/svg+xml", bytes: Buffer.from(text), rewritten });
  const layered = (layers) => {
    let defs = '<rect id="l0" width="1" height="1"/>';
    for (let layer = 1; layer <= layers; layer++) defs += `<g id="l${layer}">${Array.from({ length: 10 }, () => `<use href="#l${layer - 1}" xlink:href="#l0"/>`).join("")}</g>`;
    return `${open}<defs>${defs}</defs><use href="#l${layers}" xlink:href="#l0"/></svg>`;
  };
  const vertices = Array.from({ length: 200_000 }, (_, i) => `${i % 400} ${(i * 7) % 300}`).join(" ");
  const markerShapes = Array.from({ length: 2000 }, (_, i) => `<rect x="${i % 10}" width="1" height="1"/>`).join("");
  return [
    svg("html-img.svg", html(`<img src="${huge}"/>`), "drawable"),
    svg("html-srcset.svg", html(`<img srcset="${huge} 1x"/><video poster="${huge}"></video>`), "drawable"),
    svg("href-zweimal.svg", `${open}<image width="40" height="30" href="${small}" xlink:href="${huge}"/></svg>`, "drawable"),
    svg("href-zweimal-gross.svg", `${open}<image width="40" height="30" href="${huge}" xlink:href="${small}"/></svg>`, "tooLarge"),
    svg("zeilenumbruch.svg", `${open}<image width="40" height="30" href="${withNewline}"/></svg>`, "tooLarge"),
    svg("css-escape.svg", html(`<style>div { background: u\\72l(${huge}); background-image: image-set("${huge}" 1x); }</style>`), "drawable"),
    svg("stylesheet-pi.svg", `<?xml-stylesheet type="text/css" href="data:text/css,svg%7Bbackground:url(${encodeURIComponent(huge)})%7D"?>${open}<rect width="10" height="10"/></svg>`, "drawable"),
    svg("import.svg", `${open}<style>@import url("data:text/css,rect%7Bfill:red%7D"); rect { fill: url(${huge}); }</style><rect width="10" height="10"/></svg>`, "drawable"),
    svg("animation.svg", `${open}<image width="40" height="30" href="${small}"><set attributeName="href" to="${huge}"/><animate attributeName="href" values="${huge}"/></image></svg>`, "drawable"),
    svg("use-zweimal.svg", layered(7), "unreadable"),
    svg("marker-mid.svg", `${open}<defs><marker id="m">${markerShapes}</marker></defs><path d="M${vertices}" marker-mid="url(#m)"/></svg>`, "unreadable"),
    svg("prozent.svg", `${open}<defs><rect id="l" width="1" height="1"/></defs><use href="#%6c"/><use xlink:href="#%6C"/></svg>`, "drawable"),
    svg("turbulenz.svg", `${open}<filter id="f"><feTurbulence baseFrequency="0.05" numOctaves="100000"/></filter><rect width="400" height="300" filter="url(#f)"/></svg>`, "drawable"),
    svg("morphologie.svg", `${open}<filter id="f"><feMorphology radius="100000"/></filter><rect width="400" height="300" filter="url(#f)"/></svg>`, "drawable"),
    svg("weichzeichner.svg", `${open}<filter id="f"><feGaussianBlur stdDeviation="100000"/></filter><rect width="400" height="300" filter="url(#f)"/></svg>`, "drawable"),
  ];
}

/** An ordinary picture as drawing programs write it: entities, classes, gradients, clips, masks, symbols, text, a photo, a blur. */
export async function ordinarySvg(width = 600, height = 400) {
  const photo = pngUrl(await plainPng(120, 80));
  return `<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd" [
  <!ENTITY ns_svg "http://www.w3.org/2000/svg">
  <!ENTITY ns_xlink "http://www.w3.org/1999/xlink">
  <!ENTITY strasse "fill:none;stroke:#f5c242;stroke-width:14;stroke-linecap:round">
]>
<svg xmlns="&ns_svg;" xmlns:xlink="&ns_xlink;" width="${width}" height="${height}" viewBox="0 0 600 400">
  <style type="text/css"><![CDATA[
    .wasser { fill: url(#blau); }
    .haus { fill: #c9b8a6; stroke: #6b5a48; stroke-width: 1.5; }
    .name { font-family: Arial, Helvetica, sans-serif; font-size: 18px; fill: #222; }
  ]]></style>
  <defs>
    <linearGradient id="blau" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#9cd3f0"/><stop offset="1" stop-color="#2a78b8"/></linearGradient>
    <radialGradient id="licht"><stop offset="0" stop-color="#fff" stop-opacity="0.8"/><stop offset="1" stop-color="#fff" stop-opacity="0"/></radialGradient>
    <clipPath id="rund"><circle cx="480" cy="300" r="70"/></clipPath>
    <mask id="halb"><rect width="600" height="400" fill="#fff"/><circle cx="150" cy="120" r="40" fill="#000"/></mask>
    <filter id="weich"><feGaussianBlur stdDeviation="3"/></filter>
    <symbol id="baum" viewBox="0 0 20 20"><circle cx="10" cy="8" r="7" fill="#3d8b3d"/><rect x="9" y="14" width="2" height="6" fill="#6b4a2b"/></symbol>
  </defs>
  <rect width="600" height="400" fill="#eef2e6"/>
  <path class="wasser" d="M0 300 C150 250 250 350 400 300 S600 280 600 320 V400 H0 Z"/>
  <path style="&strasse;" d="M20 60 L580 200"/>
  <g mask="url(#halb)"><rect class="haus" x="100" y="80" width="110" height="80"/></g>
  <image x="420" y="230" width="120" height="80" xlink:href="${photo}" clip-path="url(#rund)"/>
  <ellipse cx="300" cy="150" rx="60" ry="30" fill="#d33" filter="url(#weich)"/>
  <circle cx="300" cy="150" r="40" fill="url(#licht)"/>
  <use xlink:href="#baum" x="30" y="200" width="40" height="40"/>
  <use xlink:href="#baum" x="70" y="210" width="40" height="40"/>
  <text class="name" x="240" y="40">Hauptstraße</text>
  <text x="40" y="380" font-family="Verdana" font-size="16" font-weight="bold" fill="#123">Feuerwache Süd</text>
</svg>`;
}

/**
 * The constructs that take a renderer far past any ordinary drawing from a few KB: each must
 * be refused by the renderer's count of work or its memory's maximum, never drawn on for ever.
 */
export function heavyTable() {
  const open = svgOpen(400, 300);
  const svg = (name, text) => ({ name, type: "image/svg+xml", bytes: Buffer.from(text) });
  const filtered = (filter) => `${open}<filter id="f">${filter}</filter><rect width="400" height="300" fill="#c33" filter="url(#f)"/></svg>`;
  const results = (count) => filtered(Array.from({ length: count }, (_, i) => `<feGaussianBlur in="${i ? `r${i - 1}` : "SourceGraphic"}" stdDeviation="2" result="r${i}"/>`).join(""));
  const nested = (count, wrap) => {
    let body = '<rect width="400" height="300" fill="#c33"/>';
    for (let i = 0; i < count; i++) body = wrap(body, i);
    return body;
  };
  const nestedFilters = Array.from({ length: 250 }, (_, i) => `<filter id="f${i}"><feGaussianBlur stdDeviation="1"/></filter>`).join("");
  const chainedMasks = Array.from({ length: 200 }, (_, i) => `<mask id="m${i}"${i ? ` mask="url(#m${i - 1})"` : ""}><rect width="400" height="300" fill="#fff"/></mask>`).join("");
  const maskFanOut = Array.from({ length: 8 }, (_, i) => `<mask id="m${i}">${Array.from({ length: 10 }, () => `<rect width="400" height="300" fill="#fff"${i ? ` mask="url(#m${i - 1})"` : ""}/>`).join("")}</mask>`).join("");
  const patternFanOut = Array.from({ length: 8 }, (_, i) => `<pattern id="p${i}" width="400" height="300" patternUnits="userSpaceOnUse">${Array.from({ length: 10 }, () => `<rect width="400" height="300" fill="${i ? `url(#p${i - 1})` : "#c33"}"/>`).join("")}</pattern>`).join("");
  return [
    svg("morphologie-radius.svg", filtered('<feMorphology radius="100000"/>')),
    svg("oktaven.svg", filtered('<feTurbulence baseFrequency="0.05" numOctaves="100000000"/>')),
    svg("filter-100-ergebnisse.svg", results(100)),
    svg("filter-1500-ergebnisse.svg", results(1500)),
    svg("filter-verschachtelt.svg", `${open}<defs>${nestedFilters}</defs>${nested(250, (body, i) => `<g filter="url(#f${i})">${body}</g>`)}</svg>`),
    svg("masken-kette.svg", `${open}<defs>${chainedMasks}</defs><rect width="400" height="300" fill="#c33" mask="url(#m199)"/></svg>`),
    svg("deckkraft-verschachtelt.svg", `${open}${nested(250, (body) => `<g opacity="0.99">${body}</g>`)}</svg>`),
    svg("muster-zehnfach.svg", `${open}<defs><pattern id="p" width="4000" height="3000" patternUnits="userSpaceOnUse" patternTransform="scale(0.1)"><rect width="4000" height="3000" fill="#c33"/><circle cx="2000" cy="1500" r="1400" fill="#36c"/></pattern></defs>${Array.from({ length: 40 }, (_, i) => `<rect x="${i}" width="400" height="300" fill="url(#p)"/>`).join("")}</svg>`),
    svg("masken-faecher.svg", `${open}<defs>${maskFanOut}</defs><rect width="400" height="300" fill="#c33" mask="url(#m7)"/></svg>`),
    svg("muster-faecher.svg", `${open}<defs>${patternFanOut}</defs><rect width="400" height="300" fill="url(#p7)"/></svg>`),
    svg("text-3-millionen.svg", `${open}<text y="20" font-size="12">${"Brandabschnitt ".repeat(200_000)}</text></svg>`),
  ];
}

/** A deterministic run of numbers, so that every run draws the same map. */
function numbers(seed) {
  let state = seed;
  return () => ((state = (state * 1103515245 + 12345) % 2147483648) / 2147483648);
}

/**
 * A map as GIS programs export it, of about `megabytes` MB: layers of per-feature groups
 * (parcels, roads, buildings), rotated labels, a legend, and with `clipped` a clip path per layer.
 */
export function gisExport(megabytes, { clipped = false } = {}) {
  const next = numbers(megabytes * 7 + (clipped ? 1 : 0));
  const width = 4000;
  const height = 2800;
  // Just within the size a map may have, for the largest.
  const target = megabytes * 1_000_000 - 5000;
  const layers = ["flurstuecke", "gebaeude", "strassen", "gewaesser"];
  const styles = { flurstuecke: 'fill="#f4efe1" stroke="#b9ad8f" stroke-width="0.6"', gebaeude: 'fill="#d9c3b0" stroke="#7a5d48" stroke-width="0.8"', strassen: 'fill="none" stroke="#f3c141" stroke-width="4" stroke-linecap="round"', gewaesser: 'fill="#a9d3ee" stroke="#4a8cc0" stroke-width="1"' };
  const parts = layers.map(() => []);
  let size = 0;
  for (let feature = 0; size < target; feature++) {
    const layer = feature % layers.length;
    const [x, y] = [next() * width, next() * height];
    const points = Array.from({ length: 4 + (feature % 6) }, () => `${(x + next() * 60).toFixed(2)},${(y + next() * 40).toFixed(2)}`).join(" L");
    const closed = layers[layer] === "strassen" ? "" : " Z";
    const label = feature % 9 === 0 ? `<text x="${x.toFixed(1)}" y="${y.toFixed(1)}" transform="rotate(${Math.round(next() * 90 - 45)} ${x.toFixed(1)} ${y.toFixed(1)})" font-family="Arial" font-size="9" fill="#333">Objekt ${feature}</text>` : "";
    const part = `<g id="f${feature}" class="feature"><path ${styles[layers[layer]]} d="M${points}${closed}"/>${label}</g>`;
    parts[layer].push(part);
    size += part.length;
  }
  const clips = clipped ? layers.map((layer, i) => `<clipPath id="clip-${layer}"><rect x="${i * 10}" y="${i * 10}" width="${width - i * 20}" height="${height - i * 20}"/></clipPath>`).join("") : "";
  const body = layers.map((layer, i) => `<g id="${layer}"${clipped ? ` clip-path="url(#clip-${layer})"` : ""}>${parts[i].join("")}</g>`).join("");
  const legend = `<g id="legende" transform="translate(${width - 420} ${height - 260})"><rect width="400" height="240" fill="#fff" stroke="#333"/>${layers.map((layer, i) => `<rect x="20" y="${20 + i * 50}" width="40" height="30" ${styles[layer]}/><text x="80" y="${42 + i * 50}" font-family="Helvetica" font-size="20">${layer}</text>`).join("")}</g>`;
  return Buffer.from(`<?xml version="1.0" encoding="UTF-8"?>\n${svgOpen(width, height, ` viewBox="0 0 ${width} ${height}"`)}<defs>${clips}</defs><rect width="${width}" height="${height}" fill="#fbfaf5"/>${body}${legend}<text x="40" y="60" font-family="Times New Roman" font-style="italic" font-size="40" fill="#123">Einsatzgebiet Nord</text></svg>`);
}

/** `count` stroked paths, as a vector map of streets and paths. */
export function strokedPaths(count) {
  const next = numbers(count);
  const paths = Array.from({ length: count }, () => `<path d="M${(next() * 3000).toFixed(1)} ${(next() * 2000).toFixed(1)} l${(next() * 80 - 40).toFixed(1)} ${(next() * 80 - 40).toFixed(1)}" stroke="#555" stroke-width="1.5" fill="none"/>`);
  return Buffer.from(`${svgOpen(3000, 2000)}${paths.join("\n")}</svg>`);
}

/** `count` features, each a group with a style of its own. */
export function styledGroups(count) {
  const next = numbers(count + 1);
  const groups = Array.from({ length: count }, (_, i) => `<g style="fill:#${(i * 2654435761 % 0xffffff).toString(16).padStart(6, "0")};stroke:#333;stroke-width:0.5"><rect x="${(next() * 3000).toFixed(1)}" y="${(next() * 2000).toFixed(1)}" width="6" height="5"/></g>`);
  return Buffer.from(`${svgOpen(3000, 2000)}${groups.join("\n")}</svg>`);
}

/** `count` labels written as glyph `<use>`, as drawing programs export text converted to outlines: each glyph a symbol of its own. */
export function glyphLabels(count) {
  const letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const glyphs = [...letters].map((letter, i) => `<symbol id="glyph-${letter}" overflow="visible"><path d="M0 0 L${4 + (i % 3)} -10 L${8 + (i % 3)} 0"/><path d="M2 -4 H${6 + (i % 3)}"/></symbol>`).join("");
  const labels = Array.from({ length: count }, (_, i) => `<g transform="translate(${(i % 25) * 120} ${20 + Math.floor(i / 25) * 50})" fill="none" stroke="#222">${Array.from({ length: 14 }, (_, j) => `<use xlink:href="#glyph-${letters[(i + j * 7) % 26]}" x="${j * 8}"/>`).join("")}</g>`).join("\n");
  return Buffer.from(`${svgOpen(3000, 2000)}<defs>${glyphs}</defs>${labels}</svg>`);
}

/** A tactical sign as drawing programs write one. */
export const tacticalSign = Buffer.from(
  '<svg xmlns="http://www.w3.org/2000/svg" width="60" height="40" viewBox="0 0 60 40"><rect x="2" y="2" width="56" height="36" fill="#fff" stroke="#c00" stroke-width="3"/><path d="M2 38 L58 2" stroke="#c00" stroke-width="3"/><text x="30" y="26" font-family="Arial" font-size="14" text-anchor="middle" fill="#c00">LF</text></svg>',
);

/** The ordinary maps every way in must draw, by name. */
export function ordinaryMaps({ largest = 15 } = {}) {
  const svg = (name, bytes) => ({ name, type: "image/svg+xml", bytes });
  return [
    svg("gis-1mb.svg", gisExport(1)),
    svg("gis-3mb.svg", gisExport(3)),
    svg("gis-3mb-clip.svg", gisExport(3, { clipped: true })),
    ...(largest >= 7 ? [svg("gis-7mb-clip.svg", gisExport(7, { clipped: true }))] : []),
    ...(largest >= 15 ? [svg("gis-15mb.svg", gisExport(15))] : []),
    svg("linien-110000.svg", strokedPaths(110_000)),
    svg("gruppen-100000.svg", styledGroups(100_000)),
    svg("glyphen-1000.svg", glyphLabels(1000)),
    svg("zeichen.svg", tacticalSign),
  ];
}
