// Starts the real korvane binary under WebKitWebDriver with its own home and data folders.

import { execFileSync, spawn, spawnSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, statfsSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { Session } from "./webdriver.mjs";

const repo = resolve(import.meta.dirname, "../..");
export const binary = process.env.KORVANE_BINARY ?? join(repo, "build/korvane");

function freePort() {
  return new Promise((done, fail) => {
    const server = createServer();
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
    server.on("error", fail);
  });
}

async function waitForDriver(baseUrl, child) {
  for (let i = 0; i < 200; i++) {
    if (child.exitCode !== null) throw new Error(`WebKitWebDriver exited with ${child.exitCode}`);
    try {
      const response = await fetch(`${baseUrl}/status`);
      if (response.ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error("WebKitWebDriver did not start");
}

// The program's web process can outlive the driver by a moment and keep writing its shader
// cache into the home folder; a folder that is still busy after a few seconds is left behind.
async function removeEventually(folder) {
  for (let attempt = 0; attempt < 20; attempt++) {
    try {
      rmSync(folder, { recursive: true, force: true });
      return;
    } catch {
      await new Promise((r) => setTimeout(r, 250));
    }
  }
}

// The process ids the driver started (the program is one), read from /proc.
function childrenOf(pid) {
  try {
    return readdirSync(`/proc/${pid}/task`).flatMap((task) =>
      readFileSync(`/proc/${pid}/task/${task}/children`, "utf8").split(" ").filter(Boolean),
    );
  } catch {
    return [];
  }
}

async function processEnds(pid, timeoutMs) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    let state;
    try {
      // The third field is the state; a zombie (Z) has ended, whether or not it was reaped yet.
      state = readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1]?.[0];
    } catch {
      return true;
    }
    if (state === "Z" || state === "X") return true;
    if (Date.now() > end) return false;
    await new Promise((r) => setTimeout(r, 50));
  }
}

// What a start that failed for reasons outside the program would show: the display and the disk.
function machineState() {
  const display = spawnSync("xprop", ["-root", "_NET_SUPPORTING_WM_CHECK"], { encoding: "utf8", timeout: 5000 });
  const { bavail, bsize } = statfsSync(tmpdir());
  return [
    `display ${process.env.DISPLAY}: ${display.status === 0 ? "answers" : `does not answer (${display.stderr.trim() || display.error})`}`,
    `free in ${tmpdir()}: ${Math.round((bavail * bsize) / 2 ** 20)} MiB`,
  ].join("\n");
}

// The threads of a program that never let the driver connect, as gdb sees them.
function programStacks(pid) {
  const gdb = spawnSync("gdb", ["-p", pid, "-batch", "-ex", "thread apply all bt 25"], { encoding: "utf8", timeout: 60000 });
  const threads = (gdb.stdout ?? "").split("\n").filter((line) => /^(Thread|#)/.test(line));
  return `\n--- threads of process ${pid}:\n${threads.join("\n").slice(0, 12000)}`;
}

// The driver waits for ever on a program that ended before it connected (a crash, a refused
// start). It starts the program as soon as it is asked for a session, so once a moment has passed
// a driver without a child means the program is gone: the session request is given up then.
function abortWhenProgramEnds(driver, controller) {
  const askedAt = Date.now();
  const timer = setInterval(() => {
    if (Date.now() - askedAt > 2000 && childrenOf(driver.pid).length === 0)
      controller.abort("korvane ended before the driver could connect to it");
  }, 250);
  return () => clearInterval(timer);
}

/**
 * A running app. `home` is a fresh temporary home folder (also holding XDG_DATA_HOME) unless one
 * is passed, so a second launch can see what the first one wrote. `apiBase` points the app at a
 * korvane-cloud of the test's own (see cloudService.mjs) instead of the built-in address.
 */
export class Desktop {
  static async launch({ home, env = {}, apiBase } = {}) {
    const ownHome = home ?? mkdtempSync(join(tmpdir(), "korvane-e2e-"));
    const port = await freePort();
    const childEnv = {
      ...process.env,
      HOME: ownHome,
      XDG_DATA_HOME: join(ownHome, ".local/share"),
      XDG_CONFIG_HOME: join(ownHome, ".config"),
      XDG_CACHE_HOME: join(ownHome, ".cache"),
      ...env,
    };
    const driver = spawn("WebKitWebDriver", [`--port=${port}`], { env: childEnv, stdio: ["ignore", "ignore", "pipe"] });
    let driverLog = "";
    driver.stderr.on("data", (chunk) => (driverLog += chunk));
    const baseUrl = `http://127.0.0.1:${port}`;
    await waitForDriver(baseUrl, driver);
    const programGone = new AbortController();
    const stopWatching = abortWhenProgramEnds(driver, programGone);
    const session = await Session.create(
      baseUrl,
      { "webkitgtk:browserOptions": { binary, args: ["--automation", ...(apiBase ? ["--api-base", apiBase] : [])] } },
      programGone.signal,
    )
      .catch((error) => {
        // What the driver and the program printed (the program writes to the driver's stderr) says why,
        // and where a program that is still there is waiting.
        const programs = childrenOf(driver.pid);
        const stacks = programs.map(programStacks).join("\n");
        // A program left running would hold the driver's output open and keep this test file alive.
        for (const pid of programs) process.kill(Number(pid), "SIGKILL");
        driver.kill("SIGKILL");
        throw new Error(
          `${error.message}\n${machineState()}\n--- WebKitWebDriver and korvane printed:\n${driverLog.slice(-4000)}${stacks}`,
        );
      })
      .finally(stopWatching);
    const desktop = new Desktop(session, driver, ownHome, home === undefined);
    /** The program's process id. */
    desktop.pid = Number(childrenOf(driver.pid)[0]);
    desktop.driverLog = () => driverLog;
    await desktop.waitFor("document.readyState === 'complete' && !!document.getElementById('root')");
    return desktop;
  }

  constructor(session, driver, home, ownsHome) {
    this.session = session;
    this.driver = driver;
    this.home = home;
    this.ownsHome = ownsHome;
  }

  /** Calls a host command through the page's bridge: {ok, value} or {ok: false, error}. */
  invoke(name, args) {
    return this.session.executeAsync(
      `const done = arguments[arguments.length - 1];
       window.__KORVANE_HOST__.invoke(arguments[0], arguments[1]).then(
         (value) => done({ ok: true, value }),
         (error) => done({ ok: false, error: typeof error === "string" ? error : "not a string: " + String(error) }));`,
      [name, args],
    );
  }

  /** Evaluates an async function body in the page; its resolved value comes back. */
  evalAsync(body, args = []) {
    return this.session.executeAsync(
      `const done = arguments[arguments.length - 1];
       (async (...a) => { ${body} })(...Array.from(arguments).slice(0, -1)).then(
         (v) => done({ ok: true, v }), (e) => done({ ok: false, e: String(e) }));`,
      args,
    );
  }

  /**
   * A real click through the driver, as a user's pointer would, once the element is drawn: a view
   * that has just been switched to may not have laid it out yet.
   */
  async click(css, timeoutMs = 5000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      try {
        await this.session.click(await this.session.findElement(css));
        return;
      } catch (error) {
        if (Date.now() > end || !/not interactable|no such element|stale element/.test(String(error.message))) throw error;
      }
      await new Promise((r) => setTimeout(r, 100));
    }
  }

  /** Types into a field through the driver's keyboard, one key press per character, as a person does. */
  async type(css, text) {
    await this.session.sendKeys(await this.session.findElement(css), text);
  }

  /** Types into a React-controlled input or text area: sets the value the way React hears it. */
  async fill(css, text) {
    const filled = await this.session.execute(
      `const field = document.querySelector(arguments[0]);
       if (!field) return false;
       const proto = field instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
       Object.getOwnPropertyDescriptor(proto, "value").set.call(field, arguments[1]);
       field.dispatchEvent(new Event("input", { bubbles: true }));
       return true;`,
      [css, text],
    );
    if (!filled) throw new Error(`no field ${css}`);
  }

  async waitFor(expression, timeoutMs = 15000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      try {
        if (await this.session.execute(`return !!(${expression});`)) return;
      } catch {
        // the page may be between loads
      }
      if (Date.now() > end) throw new Error(`timed out waiting for ${expression}`);
      await new Promise((r) => setTimeout(r, 100));
    }
  }

  /**
   * Writes the display's own picture of the window to `file` (PNG). The driver's screenshot call
   * sometimes never answers on a page that stands still (the Files start card, a mail being read).
   */
  async pictureOfWindow(file) {
    const { x, y, width, height } = await this.session.execute(
      "return { x: window.screenX, y: window.screenY, width: window.outerWidth, height: window.outerHeight };",
    );
    execFileSync("import", ["-window", "root", "-crop", `${width}x${height}+${x}+${y}`, "+repage", file]);
  }

  async close() {
    await this.session.delete();
    this.driver.kill("SIGTERM");
    await new Promise((r) => (this.driver.exitCode !== null ? r() : this.driver.once("exit", r)));
    // The program gets its grace to write; one still running after it would hold its data folder
    // against the next start in the same home and answer that start in its place.
    if (!(await processEnds(this.pid, 10000))) {
      console.error(`korvane (${this.pid}) still ran 10 s after its session closed: ended with SIGKILL`);
      process.kill(this.pid, "SIGKILL");
    }
    if (this.ownsHome) await removeEventually(this.home);
  }
}
