// SVGs from outside are drawn with fonts the program ships: Debian's Liberation Sans, Serif and
// Mono, each upright and italic, regular and bold (fonts-liberation2, SIL Open Font Licence),
// emitted beside the renderer as assets. Every build of the interface, the test harnesses' too,
// resolves them the same way.
export const shippedFontAlias = { find: /^shipped-font\/(.*)$/, replacement: "/usr/share/fonts/truetype/liberation2/$1" };
