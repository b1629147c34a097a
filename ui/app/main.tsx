// The composition root: the shell with the app's modules.

import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "../shell/App";
import { appModules } from "./modules";
import "../assets/styles.css";

const root = document.getElementById("root");
if (root) {
  createRoot(root).render(
    <StrictMode>
      <App modules={appModules} />
    </StrictMode>,
  );
}

// Only a web view driven by automation (the end-to-end tests and benchmarks) loads the table's
// measuring stand; a user's window never does.
if (navigator.webdriver) void import("./tableBench").then((bench) => bench.installTableBench());
