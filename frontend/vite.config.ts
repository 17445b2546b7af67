import { defineConfig } from "vitest/config";

// Fixed output names: the host embeds exactly these files, so they must not carry hashes.
export default defineConfig({
  build: {
    outDir: "dist",
    emptyOutDir: true,
    assetsDir: "assets",
    modulePreload: false,
    rolldownOptions: {
      output: {
        entryFileNames: "assets/index.js",
        chunkFileNames: "assets/index.js",
        assetFileNames: (info) =>
          (info.names ?? []).some((n) => n.endsWith(".css")) ? "assets/index.css" : "assets/[name][extname]",
      },
    },
  },
  test: {
    environment: "jsdom",
    include: ["tests/**/*.test.ts"],
    restoreMocks: true,
    // Flow tests run the page's real key derivations (100000 iterations each) and check the
    // records with Node's own: on a busy machine a few of them take longer than the default.
    testTimeout: 30_000,
  },
});
