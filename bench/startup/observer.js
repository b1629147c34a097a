// Runs in the page of every program the start-up benchmark starts (the harness puts
// `const BENCH = {...}` in front of it). It records when the shell is usable (the rail and the
// active view's card in the page, and the frame after that drawn), reports first contentful
// paint, then walks through the memory points and the frame probes, telling the harness each
// step. It runs among the page's own scripts, before any of them; the WebKit programs hand its
// messages to a message handler, Chromium posts them to the harness's local server.
(() => {
  const config = BENCH;
  // The app installs its table stand (ui/app/tableBench.tsx) for the frame probes only.
  if (config.steps) window.korvaneBenchStand = true;
  const now = () => performance.timeOrigin + performance.now();
  const send = (message) => {
    const text = JSON.stringify(message);
    const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.korvaneBench;
    if (handler) handler.postMessage(text);
    else fetch("/__bench/report", { method: "POST", body: text, keepalive: true });
  };
  const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
  // Resolves at the start of the frame after the next one: the change made before the call has
  // then been drawn.
  const drawn = () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(now()))));

  // A page without the host keeps its data in localStorage: the returning user's settings are
  // there before the app reads them.
  for (const [key, value] of Object.entries(config.seed || {})) {
    localStorage.setItem("korvane:" + key, JSON.stringify(value));
  }

  if (config.css) {
    document.addEventListener("DOMContentLoaded", () => {
      const style = document.createElement("style");
      style.textContent = config.css;
      document.head.append(style);
    });
  }

  // When each step of the page's load happened (epoch ms): the navigation, the bundle's files,
  // the page's own marks. Resource names lose their content hash so rounds line up.
  const timeline = () => {
    const origin = performance.timeOrigin;
    const steps = {};
    const nav = performance.getEntriesByType("navigation")[0];
    if (nav) {
      for (const key of ["responseStart", "responseEnd", "domInteractive", "domContentLoadedEventStart", "domContentLoadedEventEnd", "loadEventStart"]) {
        if (nav[key] > 0) steps["page " + key] = origin + nav[key];
      }
    }
    for (const entry of performance.getEntriesByType("resource")) {
      const name = entry.name.replace(/^.*\//, "").replace(/-[\w-]{8}\./, ".");
      if (!/\.(js|css|mjs)$/.test(name)) continue;
      steps["fetch " + name] = origin + entry.startTime;
      steps["fetched " + name] = origin + entry.responseEnd;
    }
    for (const mark of performance.getEntriesByType("mark")) steps[mark.name] = origin + mark.startTime;
    return Object.assign(steps, milestones);
  };

  // The first time each part of the shell is in the page.
  const milestones = {};
  let firstFrameAsked = false;
  const noteMilestones = () => {
    for (const selector of config.milestones || []) {
      if (!milestones["in page " + selector] && document.querySelector(selector)) milestones["in page " + selector] = now();
    }
    // The first frame with anything of the app in it: when it begins, and when the task after
    // it runs (its layout and paint done).
    if (!firstFrameAsked && document.querySelector("#root > *")) {
      firstFrameAsked = true;
      requestAnimationFrame(() => {
        milestones["first app frame begins"] = now();
        setTimeout(() => (milestones["first app frame drawn"] = now()), 0);
      });
    }
  };

  const ready = () => document.querySelector(config.rail) && document.querySelector(config.view);
  let seen = false;
  const watcher = new MutationObserver(() => {
    noteMilestones();
    if (seen || !ready()) return;
    seen = true;
    watcher.disconnect();
    const inPage = now();
    drawn().then(async (painted) => {
      // Some engines queue the paint entry only after the frame is shown.
      let fcp;
      for (let tries = 0; tries < 50 && !fcp; tries += 1) {
        fcp = performance.getEntriesByType("paint").find((entry) => entry.name === "first-contentful-paint");
        if (!fcp) await sleep(20);
      }
      send({
        kind: "usable",
        navigationStart: performance.timeOrigin,
        inPage,
        painted,
        fcp: fcp ? performance.timeOrigin + fcp.startTime : null,
        timeline: timeline(),
      });
      if (config.steps) void walk();
      if (config.shots) void shoot();
    });
  });
  watcher.observe(document, { childList: true, subtree: true, attributes: true });

  const click = (selector) => {
    const element = document.querySelector(selector);
    if (!element) throw new Error("nothing matches " + selector);
    element.click();
  };
  const railButton = (view) => `.rail [data-view="${view}"]`;
  const waitFor = async (selector) => {
    const end = performance.now() + 10000;
    while (!document.querySelector(selector)) {
      if (performance.now() > end) throw new Error("timed out waiting for " + selector);
      await sleep(20);
    }
  };
  // One change, timed from just before it to the frame that shows it.
  const frame = async (change) => {
    await sleep(250);
    const start = now();
    change();
    return (await drawn()) - start;
  };
  // A change that reaches the page a little later (a state update React schedules), timed from
  // just before it to the frame after the one that first shows it.
  const frameWhen = async (change, shown) => {
    await sleep(250);
    const start = now();
    change();
    while (!shown()) {
      await new Promise((done) => requestAnimationFrame(done));
      if (now() - start > 10000) throw new Error("the change never showed");
    }
    await new Promise((done) => requestAnimationFrame(done));
    return now() - start;
  };
  // Types into a field the way a keyboard does, so the page's own handlers see the change.
  const typeInto = (selector, text) => {
    const field = document.querySelector(selector);
    const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
    setter.call(field, text);
    field.dispatchEvent(new Event("input", { bubbles: true }));
  };

  // Each view in turn, held still while the harness takes a picture of the screen.
  async function shoot() {
    try {
      await sleep(1500);
      for (const view of config.shots) {
        if (!document.querySelector(railButton(view))) {
          send({ kind: "shot", view, missing: true });
          continue;
        }
        click(railButton(view));
        await sleep(1500);
        send({ kind: "shot", view });
        await sleep(config.shotPauseMs);
      }
    } catch (error) {
      send({ kind: "error", message: String(error) + (error && error.stack ? "\n" + error.stack : "") });
    }
    send({ kind: "done" });
  }

  async function walk() {
    try {
      await sleep(5000);
      send({ kind: "memory", label: "5 s after usable" });
      await sleep(config.memoryPauseMs);
      click(railButton("chat"));
      await sleep(1000);
      click(railButton("settings"));
      await sleep(5000);
      send({ kind: "memory", label: "after opening two views" });
      await sleep(config.memoryPauseMs);

      const frames = { "switch view": [], "open a menu": [], "filter a list": [], "filter 50,000 rows": [] };
      const cycle = ["files", "chat", "apps", "settings"];
      for (let round = 0; round < config.frameRounds; round += 1) {
        for (const view of cycle) {
          const took = await frame(() => click(railButton(view)));
          frames["switch view"].push(took);
          (frames["switch to " + view] ??= []).push(took);
          await waitFor(`main.view[data-active-view="${view}"]`);
        }
      }
      click(railButton("chat"));
      await waitFor(config.menuButton);
      for (let round = 0; round < config.frameRounds; round += 1) {
        frames["open a menu"].push(await frame(() => click(config.menuButton)));
        await waitFor(config.menu);
        click(config.menuButton);
      }
      click(railButton("apps"));
      await waitFor(config.filterField);
      for (let round = 0; round < config.frameRounds; round += 1) {
        frames["filter a list"].push(await frame(() => typeInto(config.filterField, round % 2 === 0 ? "no" : "")));
      }
      // The kit's table over many rows, filtered on the name and back.
      const stand = window.korvaneTableBench;
      if (!stand) throw new Error("the app installed no table stand");
      const rows = stand.makeRows(config.tableRows);
      const firstRow = () => document.querySelector('#table-bench [aria-rowindex="2"]');
      const firstShown = (query) => rows.find((row) => row.name.toLowerCase().includes(query)).name;
      stand.mount("table");
      // The stand takes rows once it has drawn its table.
      for (const end = now() + 10000; stand.scroller() === null; await sleep(20)) {
        if (now() > end) throw new Error("the table stand drew no table");
      }
      stand.setRows(rows);
      await waitFor('#table-bench [aria-rowindex="2"]');
      for (let round = 0; round < config.frameRounds; round += 1) {
        const query = round % 2 === 0 ? config.tableQuery : "";
        const expected = firstShown(query);
        frames["filter 50,000 rows"].push(await frameWhen(() => stand.setQuery(query), () => firstRow()?.textContent.startsWith(expected)));
      }
      stand.unmount();
      send({ kind: "frames", frames });
    } catch (error) {
      send({ kind: "error", message: String(error) + (error && error.stack ? "\n" + error.stack : "") });
    }
    send({ kind: "done" });
  }
})();
