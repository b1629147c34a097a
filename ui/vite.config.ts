import react from "@vitejs/plugin-react";
import { defineConfig } from "vitest/config";

export default defineConfig({
  plugins: [react()],
  base: "/",
  build: {
    outDir: "dist",
    emptyOutDir: true,
    // The bundle is embedded into the executable: no source maps, one predictable entry.
    sourcemap: false,
    chunkSizeWarningLimit: 4096,
  },
  test: {
    environment: "jsdom",
    // A view rendered whole in jsdom takes a second or two on its own; on a loaded 2-core machine
    // running the files side by side that triples, and a slow test is not a failing one.
    testTimeout: 15000,
  },
});
