// Takes screenshots of the real app for a look by eye: one PNG per named state.
//
//   node e2e/tools/screenshot.mjs OUT_DIR [settings.json] [--size=WxH] [--prefix=NAME-] [--data=data.json] [view ...]
//
// settings.json holds settings ({"lang": "vi", "theme": "light", "ui.fontSize": "lg"}) written
// into a fresh home before the start (every app is turned on unless it sets "apps.enabled", and
// Files opens a small workspace folder of the home unless it sets "files.root"); each
// view id given ("all" for every view) is opened the way a person opens it (rail, catalog card or
// token chip) in turn and shot as OUT_DIR/<prefix><view>.png. --size takes the window out of its maximised state and sets its
// inner size (860x560 is the smallest the window allows). --data names a file of work data (whole
// data-map keys, such as "chat.threads") written into the home before the start. Run inside scripts/with-desktop.sh.

import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { seedData, seedSettings } from "../lib/appHome.mjs";
import { Desktop } from "../lib/desktop.mjs";
import { ALL_VIEWS, EVERY_APP_ON, ViewWalk } from "../pages/viewWalk.mjs";

const flags = Object.fromEntries(
  process.argv
    .slice(2)
    .filter((arg) => arg.startsWith("--"))
    .map((arg) => arg.slice(2).split("=")),
);
const [outDir, settingsFile, ...views] = process.argv.slice(2).filter((arg) => !arg.startsWith("--"));
const prefix = flags.prefix ?? "";
if (!outDir) {
  console.error("usage: screenshot.mjs OUT_DIR [settings.json] [view ...]");
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });
const home = mkdtempSync(join(tmpdir(), "korvane-shot-"));
const extra = settingsFile && settingsFile !== "-" ? JSON.parse(readFileSync(settingsFile, "utf8")) : {};
const workspace = join(home, "workspace");
mkdirSync(join(workspace, "invoices"), { recursive: true });
const SAMPLE_FILES = {
  "price-list.csv": "Item,Price\nCoffee with milk,25000\nPeach tea,30000\n",
  "menu.txt": "Iced coffee with milk\nPeach tea\n",
  "notes.md": "# Opening week\n\n- Order cups\n- Print the menu\n",
  "invoices/INV-0817.txt": "INV-0817 12,400,000 VND\n",
};
for (const [name, text] of Object.entries(SAMPLE_FILES)) writeFileSync(join(workspace, name), text);
seedSettings(home, {
  "tour.seen": true,
  "token.autoDaily": false,
  "apps.enabled": EVERY_APP_ON,
  "files.root": workspace,
  "storage.root": workspace,
  ...extra,
});
if (flags.data) seedData(home, JSON.parse(readFileSync(flags.data, "utf8")));

const app = await Desktop.launch({ home });
try {
  const walk = new ViewWalk(app);
  await walk.ready();
  // The data map is read once after mount; give language, theme and the catalog time to follow it.
  await new Promise((r) => setTimeout(r, 1500));
  if (flags.size) {
    const [width, height] = flags.size.split("x").map(Number);
    await app.invoke("plugin:window|toggle_maximize", {});
    await app.waitFor("window.innerWidth < screen.width");
    await app.session.setWindowRect({ width, height });
    // The page zoom of the text size divides the CSS size; the window itself is what was asked.
    await app.waitFor(`Math.abs(window.outerWidth - ${width}) <= 1 && Math.abs(window.outerHeight - ${height}) <= 1`);
    await new Promise((r) => setTimeout(r, 500));
  }
  const shown = views.length === 0 ? ["files"] : views.includes("all") ? ALL_VIEWS : views;
  for (const view of shown) {
    await walk.open(view);
    await new Promise((r) => setTimeout(r, 500));
    const file = join(outDir, `${prefix}${view}.png`);
    await app.pictureOfWindow(file);
    console.log(file);
  }
} finally {
  await app.close();
  rmSync(home, { recursive: true, force: true });
}
