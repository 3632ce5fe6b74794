import { fileURLToPath } from "node:url";
import { defineConfig, type Plugin } from "vitest/config";
import { meteredRenderer } from "./config/meteredRenderer.mjs";
import { shippedFontAlias } from "./config/shippedFont.mjs";

// The host serves the files from its own scheme; a module script marked crossorigin would
// ask that scheme for CORS headers it has no reason to send.
const withoutCrossorigin: Plugin = {
  name: "without-crossorigin",
  transformIndexHtml: (html) => html.replace(/ crossorigin/g, ""),
};

// The components are written against React's interface; Preact's compatibility layer
// renders them at a fraction of React DOM's size.
const react = [
  { find: /^react$/, replacement: "preact/compat" },
  { find: /^react-dom$/, replacement: "preact/compat" },
  { find: /^react-dom\/client$/, replacement: "preact/compat/client" },
  { find: /^react-dom\/test-utils$/, replacement: "preact/test-utils" },
  { find: /^react\/jsx-runtime$/, replacement: "preact/compat/jsx-runtime" },
  { find: /^react\/jsx-dev-runtime$/, replacement: "preact/compat/jsx-dev-runtime" },
];

// One document, one style sheet and one script bundle with hashed names,
// addressed relatively so that the host can serve them from its own scheme.
export default defineConfig({
  root: "interface",
  base: "./",
  plugins: [withoutCrossorigin, meteredRenderer()],
  resolve: { alias: [...react, shippedFontAlias] },
  build: {
    outDir: "../dist",
    emptyOutDir: true,
    assetsInlineLimit: 0,
    cssCodeSplit: false,
    modulePreload: false,
    rollupOptions: {
      output: {
        inlineDynamicImports: true,
        entryFileNames: "assets/index-[hash].js",
        assetFileNames: "assets/index-[hash][extname]",
      },
    },
  },
  test: {
    root: ".",
    include: ["interface/**/*.test.{ts,tsx}"],
    environment: "jsdom",
    globals: true,
    setupFiles: ["interface/test-setup.ts"],
    // The tests' React is the same layer with a Profiler added; the testing library's module
    // build goes through Vite so that its imports of React reach that layer too.
    alias: [
      { find: /^react$/, replacement: fileURLToPath(new URL("interface/testReact.ts", import.meta.url)) },
      { find: /^@testing-library\/react$/, replacement: "@testing-library/react/dist/@testing-library/react.esm.js" },
      // jsdom runs no worker and no renderer; the stand-in writes the picture anew in place.
      { find: /^(.*)\/svgRaster$/, replacement: "$1/svgRaster.standIn" },
    ],
    // The renderer's loader is taken through Vite too, so that a test can start a fresh renderer
    // after one stopped itself.
    server: { deps: { inline: ["@testing-library/react", "@resvg/resvg-wasm"] } },
  },
});
