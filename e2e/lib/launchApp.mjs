// One way to start the app for a test: a fresh home (or the one given) with settings written
// before the start, pointed at the test's own korvane-cloud when there is one.

import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { seedSettings } from "./appHome.mjs";
import { Desktop } from "./desktop.mjs";

/**
 * `settings` are keys without the "setting." prefix; `cloud` is what startCloud resolved to. A
 * home made here is removed when the app is closed; a given one stays for a later start.
 */
export async function launchApp({ settings = {}, cloud, home, env } = {}) {
  const ownHome = home ?? mkdtempSync(join(tmpdir(), "korvane-e2e-"));
  if (Object.keys(settings).length > 0) seedSettings(ownHome, settings);
  const app = await Desktop.launch({ home: ownHome, env, apiBase: cloud?.api });
  if (home === undefined) app.ownsHome = true;
  return app;
}
