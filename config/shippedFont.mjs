// SVGs from outside are drawn with a font the program ships: Debian's Liberation Sans
// (fonts-liberation2, SIL Open Font Licence), emitted beside the renderer as an asset. Every
// build of the interface, the test harnesses' too, resolves it the same way.
export const shippedFontAlias = { find: /^shipped-font\/(.*)$/, replacement: "/usr/share/fonts/truetype/liberation2/$1" };
