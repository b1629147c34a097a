// Invoke round trips on the real binary, measured inside the page: a tiny command and a 10 MB
// string argument. The page's clock ticks in whole milliseconds, so the tiny command is timed
// in batches of 20 sequential calls; p50 and p99 are over the batch means. Beside them, the
// floor every bridge on this web view pays: a bare script-message round trip with no command.
// Run through scripts/with-desktop.sh after a build.

import { Desktop } from "../e2e/lib/desktop.mjs";

const app = await Desktop.launch();
try {
  const result = await app.evalAsync(`
    const host = window.__KORVANE_HOST__;
    const handler = window.webkit.messageHandlers.korvane;
    const batchMeans = async (call) => {
      for (let i = 0; i < 200; i++) await call();
      const means = [];
      for (let b = 0; b < 300; b++) {
        const t0 = performance.now();
        for (let i = 0; i < 20; i++) await call();
        means.push((performance.now() - t0) / 20);
      }
      means.sort((a, b) => a - b);
      return { p50: means[150], p99: means[297] };
    };
    const tiny = await batchMeans(() => host.invoke("plugin:app|version", {}));
    const floor = await batchMeans(() => handler.postMessage(1).catch(() => {}));
    const { rid } = await host.invoke("plugin:store|load", { path: "bench-store.json" });
    const big = "x".repeat(10 * 1024 * 1024);
    const bigTimes = [];
    for (let i = 0; i < 9; i++) {
      const t0 = performance.now();
      await host.invoke("plugin:store|set", { rid, key: "big", value: big });
      bigTimes.push(performance.now() - t0);
    }
    bigTimes.sort((a, b) => a - b);
    return { tiny, floor, big: bigTimes[4] };
  `);
  if (!result.ok) throw new Error(result.e);
  const { tiny, floor, big } = result.v;
  console.log(`tiny command round trip: p50 ${tiny.p50.toFixed(3)} ms, p99 ${tiny.p99.toFixed(3)} ms`);
  console.log(`bare script-message round trip (floor): p50 ${floor.p50.toFixed(3)} ms, p99 ${floor.p99.toFixed(3)} ms`);
  console.log(`10 MB string argument (plugin:store|set, in memory): median ${big.toFixed(1)} ms`);
} finally {
  await app.close();
}
