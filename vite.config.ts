import { defineConfig, type Plugin } from "vitest/config";

// The host serves the files from its own scheme; a module script marked crossorigin would
// ask that scheme for CORS headers it has no reason to send.
const withoutCrossorigin: Plugin = {
  name: "without-crossorigin",
  transformIndexHtml: (html) => html.replace(/ crossorigin/g, ""),
};

// One document, one style sheet and one script bundle with hashed names,
// addressed relatively so that the host can serve them from its own scheme.
export default defineConfig({
  root: "interface",
  base: "./",
  plugins: [withoutCrossorigin],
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
  },
});
