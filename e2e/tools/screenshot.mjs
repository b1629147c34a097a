// Takes screenshots of the real app for a look by eye: one PNG per named state.
//
//   node e2e/tools/screenshot.mjs OUT_DIR [settings.json] [view ...]
//
// settings.json holds settings ({"lang": "vi", "theme": "light"}) written into a fresh home
// before the start; each view id given is opened from the rail in turn and shot as OUT_DIR/<view>.png.
// Run inside scripts/with-desktop.sh.

import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { seedSettings } from "../lib/appHome.mjs";
import { Desktop } from "../lib/desktop.mjs";

const [outDir, settingsFile, ...views] = process.argv.slice(2);
if (!outDir) {
  console.error("usage: screenshot.mjs OUT_DIR [settings.json] [view ...]");
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });
const home = mkdtempSync(join(tmpdir(), "korvane-shot-"));
const extra = settingsFile && settingsFile !== "-" ? JSON.parse(readFileSync(settingsFile, "utf8")) : {};
seedSettings(home, { "tour.seen": true, "token.autoDaily": false, ...extra });

const app = await Desktop.launch({ home });
try {
  await app.waitFor("document.querySelector('.rail [data-view]')");
  // The data map is read once after mount; give language, theme and the catalog time to follow it.
  await new Promise((r) => setTimeout(r, 1500));
  for (const view of views.length > 0 ? views : ["files"]) {
    await app.session.execute(
      `const button = document.querySelector('.rail [data-view="' + arguments[0] + '"]');
       button?.click();
       return true;`,
      [view],
    );
    await new Promise((r) => setTimeout(r, 1200));
    const png = await app.session.screenshot();
    writeFileSync(join(outDir, `${view}.png`), Buffer.from(png, "base64"));
    console.log(join(outDir, `${view}.png`));
  }
} finally {
  await app.close();
  rmSync(home, { recursive: true, force: true });
}
