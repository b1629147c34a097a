// A home folder for runs of the real binary: its data file, settings written before a start, and
// the clean ways to end a run and remove the folder.

import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";

export const dataFile = (home) => join(home, ".local/share/au.com.brelinq.marrowfen/korvane-data.json");

/** The data map as the program last wrote it (empty before its first write). */
export function storedData(home) {
  const file = dataFile(home);
  return existsSync(file) ? JSON.parse(readFileSync(file, "utf8")) : {};
}

/** Writes settings (keys without the "setting." prefix) into the home's data file before a start. */
export function seedSettings(home, settings) {
  const file = dataFile(home);
  mkdirSync(dirname(file), { recursive: true });
  const data = storedData(home);
  for (const [key, value] of Object.entries(settings)) data[`setting.${key}`] = value;
  writeFileSync(file, JSON.stringify(data));
}

/** Writes work data (whole data-map keys, such as "chat.threads") into the home's data file before a start. */
export function seedData(home, entries) {
  const file = dataFile(home);
  mkdirSync(dirname(file), { recursive: true });
  writeFileSync(file, JSON.stringify({ ...storedData(home), ...entries }));
}

/** Resolves once the program no longer answers the driver (its window is gone). */
export async function windowGone(app, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    try {
      await app.session.title();
    } catch {
      return true;
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  return false;
}

/**
 * Ends a run the way a user does, by closing the window, before the driver session goes: deleting
 * the session alone sometimes leaves the program running, and the next run must start fresh.
 */
export async function shutDown(app) {
  try {
    await app.session.execute(`window.__KORVANE_HOST__.invoke("plugin:window|close", {}); return true;`);
  } catch {
    // Already on its way out.
  }
  await windowGone(app);
  await app.close();
}

export async function removeHome(home) {
  // The web view's helper processes may still be writing their caches for a moment after exit.
  for (let attempt = 1; ; attempt++) {
    try {
      rmSync(home, { recursive: true, force: true });
      return;
    } catch (error) {
      if (attempt === 25) throw error;
      await new Promise((r) => setTimeout(r, 200));
    }
  }
}

/** Writes a setting the way another part of the app would: store file, then the setting event. */
export async function writeSettingLive(app, key, value) {
  const answer = await app.evalAsync(
    `const host = window.__KORVANE_HOST__;
     const { rid } = await host.invoke("plugin:store|load", { path: "korvane-data.json" });
     await host.invoke("plugin:store|set", { rid, key: "setting." + a[0], value: a[1] });
     await host.invoke("plugin:store|save", { rid });
     window.dispatchEvent(new CustomEvent("korvane:setting", { detail: { key: a[0] } }));
     return true;`,
    [key, value],
  );
  if (!answer.ok) throw new Error(`writing ${key} failed: ${answer.e}`);
}

/**
 * With KORVANE_SHOTS=<folder>, saves a screenshot of the window there as <name>.png; otherwise
 * does nothing. The display's picture can trail the page by a moment, so it waits for the last
 * change to reach the screen first.
 */
export async function saveShot(app, name) {
  const folder = process.env.KORVANE_SHOTS;
  if (!folder) return;
  mkdirSync(folder, { recursive: true });
  await app.evalAsync(`await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))); return true;`);
  await new Promise((r) => setTimeout(r, 1000));
  await app.pictureOfWindow(join(folder, `${name}.png`));
}
