// The composition root: the shell with the app's modules.

import "./startMark";
import { StrictMode, useLayoutEffect } from "react";
import { createRoot } from "react-dom/client";
import { App } from "../shell/App";
import { preloadViews } from "../shell/lazyView";
import { appModules } from "./modules";
import "../assets/styles.css";

// Marks on the page's timeline (read by the start-up benchmark): the bundle has been evaluated,
// and React has put its first tree in the page.
performance.mark("korvane:bundle-evaluated");

function FirstCommitMark() {
  useLayoutEffect(() => {
    if (performance.getEntriesByName("korvane:first-commit").length === 0) performance.mark("korvane:first-commit");
  }, []);
  return null;
}

const root = document.getElementById("root");
if (root) {
  // A view that fails while drawing is shown as such in its place (the shell's ViewBoundary); the
  // UI layer writes nothing to the console about it.
  createRoot(root, { onCaughtError: () => undefined }).render(
    <StrictMode>
      <FirstCommitMark />
      <App modules={appModules} />
    </StrictMode>,
  );
}

// The views not drawn at start are fetched once the start is over, so that opening one later
// waits for nothing.
window.addEventListener("load", () => {
  setTimeout(() => void preloadViews(appModules.map((module) => module.component)), 1500);
});

// Only a web view driven by automation (the end-to-end tests and benchmarks) or the frame
// benchmark's observer loads the table's measuring stand; a user's window never does.
if (navigator.webdriver || window.korvaneBenchStand === true) void import("./tableBench").then((bench) => bench.installTableBench());
