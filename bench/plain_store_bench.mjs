// The plain data file with a 5 MB data map: what one setting write (set + save, as the data
// layer's plain back end does it) costs the page's thread and the host's event loop.
// The page's thread: synchronous time of the call and the longest gap of a 4 ms timer while
// writes run. The host's main loop: the longest round trip of a small command asked while the
// saves run (the writer thread serialises and flushes the file). Run through
// scripts/with-desktop.sh after a build.

import { Desktop } from "../e2e/lib/desktop.mjs";

const app = await Desktop.launch();
try {
  const result = await app.evalAsync(`
    const host = window.__KORVANE_HOST__;
    const { rid } = await host.invoke("plugin:store|load", { path: "korvane-data.json", autoSave: false });
    // About 5 MB: a thousand records of 5 KB each.
    const record = { text: "x".repeat(5000), when: "13/12/2026" };
    const records = Array.from({ length: 1000 }, (_, i) => ({ id: "r_" + i, ...record }));
    await host.invoke("plugin:store|set", { rid, key: "crm.contacts", value: records });
    await host.invoke("plugin:store|save", { rid });

    const gaps = [];
    let last = performance.now();
    let running = true;
    // A 4 ms timer stands in for frames: a gap far above 4 ms means the page's thread was busy.
    const tick = () => { const now = performance.now(); gaps.push(now - last); last = now; if (running) setTimeout(tick, 4); };
    setTimeout(tick, 4);
    await new Promise((r) => setTimeout(r, 200));
    gaps.length = 0;

    const syncTimes = [];
    const saveTimes = [];
    // A cheap main-loop command asked over and over while the saves run: its longest round trip
    // is the longest time the host's main loop (which also draws the window) was kept busy.
    const probes = [];
    let probing = true;
    const probe = (async () => {
      while (probing) {
        const t = performance.now();
        await host.invoke("plugin:store|length", { rid });
        probes.push(performance.now() - t);
        await new Promise((r) => setTimeout(r, 2));
      }
    })();
    for (let i = 0; i < 20; i++) {
      const t0 = performance.now();
      const set = host.invoke("plugin:store|set", { rid, key: "setting.theme", value: i % 2 ? "dark" : "light" });
      syncTimes.push(performance.now() - t0);
      await set;
      const t1 = performance.now();
      await host.invoke("plugin:store|save", { rid });
      saveTimes.push(performance.now() - t1);
      await new Promise((r) => setTimeout(r, 50));
    }
    probing = false;
    await probe;
    running = false;
    const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
    return { sync: Math.max(...syncTimes), save: median(saveTimes), saveMax: Math.max(...saveTimes), gap: Math.max(...gaps), gapMedian: median(gaps), probeMax: Math.max(...probes), probeMedian: median(probes) };
  `);
  if (!result.ok) throw new Error(result.e);
  const r = result.v;
  console.log(`setting write with a 5 MB map: page-thread time per call at most ${r.sync.toFixed(1)} ms; longest timer gap ${r.gap.toFixed(1)} ms (median ${r.gapMedian.toFixed(1)} ms)`);
  console.log(`save round trip median ${r.save.toFixed(1)} ms, max ${r.saveMax.toFixed(1)} ms`);
  console.log(`host main loop meanwhile: a small command's round trip median ${r.probeMedian.toFixed(2)} ms, longest ${r.probeMax.toFixed(1)} ms`);
} finally {
  await app.close();
}
