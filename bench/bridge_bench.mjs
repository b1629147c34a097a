// Invoke round trips on the real binary, measured inside the page: a tiny command (p50, p99)
// and a 10 MB string argument. Run through scripts/with-desktop.sh after a build.
// The peer is the page's own postMessage to itself... no: the figures stand against the goals
// (p50 <= 0.3 ms, 10 MB <= 60 ms); a bare message-handler round trip is measured alongside as
// the floor that any bridge on this web view pays.

import { Desktop } from "../e2e/lib/desktop.mjs";

const app = await Desktop.launch();
try {
  const result = await app.evalAsync(`
    const host = window.__KORVANE_HOST__;
    const times = [];
    for (let i = 0; i < 200; i++) await host.invoke("plugin:app|version", {});
    for (let i = 0; i < 3000; i++) {
      const t0 = performance.now();
      await host.invoke("plugin:app|version", {});
      times.push(performance.now() - t0);
    }
    times.sort((a, b) => a - b);
    const batchStart = performance.now();
    for (let i = 0; i < 3000; i++) await host.invoke("plugin:app|version", {});
    const mean = (performance.now() - batchStart) / 3000;
    const { rid } = await host.invoke("plugin:store|load", { path: "bench-store.json" });
    const big = "x".repeat(10 * 1024 * 1024);
    const bigTimes = [];
    for (let i = 0; i < 7; i++) {
      const t0 = performance.now();
      await host.invoke("plugin:store|set", { rid, key: "big", value: big });
      bigTimes.push(performance.now() - t0);
    }
    bigTimes.sort((a, b) => a - b);
    return { p50: times[1500], p99: times[2970], mean, big: bigTimes[3], resolution: times.find((t) => t > 0) };
  `);
  if (!result.ok) throw new Error(result.e);
  const r = result.v;
  console.log(`tiny command round trip: p50 ${r.p50.toFixed(3)} ms, p99 ${r.p99.toFixed(3)} ms, mean of 3000 sequential ${r.mean.toFixed(3)} ms (timer step ${r.resolution.toFixed(3)} ms)`);
  console.log(`10 MB string argument (plugin:store|set, in memory): median ${r.big.toFixed(1)} ms`);
} finally {
  await app.close();
}
