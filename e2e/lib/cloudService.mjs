// korvane-cloud for the desktop tests: each test file starts its own service on a port the system
// picks, and launches the app with `--api-base` pointing there (accepted with --automation only).

import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";

const repo = resolve(import.meta.dirname, "../..");
const cloudBinary = process.env.KORVANE_CLOUD_BINARY ?? join(repo, "build/korvane-cloud");

/** The port of the address built into the app; the tests never need the service there. */
export const CLOUD_PORT = 8787;

const START_TIMEOUT_MS = 10000;

/**
 * Starts korvane-cloud on a free loopback port and waits until it answers its health check;
 * `extraArgs` go to the service as they are (an `--upstream` model server, for one).
 * Resolves to the child process with `port` and `api` (the API base to launch the app with) set;
 * rejects with the service's own output when it exits or does not answer in time.
 */
export async function startCloud(dataDir, extraArgs = []) {
  const child = spawn(cloudBinary, ["--port", "0", "--data", dataDir, ...extraArgs], { stdio: ["ignore", "ignore", "pipe"] });
  let log = "";
  const spawnFailed = new Promise((_, reject) => child.once("error", reject));
  spawnFailed.catch(() => {});
  child.stderr.on("data", (chunk) => (log += chunk));
  const deadline = Date.now() + START_TIMEOUT_MS;
  let port;
  let lastError;
  while (Date.now() < deadline) {
    await Promise.race([new Promise((r) => setTimeout(r, 25)), spawnFailed]);
    if (child.exitCode !== null || child.signalCode !== null)
      throw new Error(`korvane-cloud ended (${child.exitCode ?? child.signalCode}) before it answered:\n${log}`);
    port ??= log.match(/listening on http:\/\/127\.0\.0\.1:(\d+)/)?.[1];
    if (port === undefined) continue;
    const api = `http://127.0.0.1:${port}/api/v1`;
    try {
      if ((await fetch(`${api}/health`)).ok) return Object.assign(child, { port: Number(port), api });
      lastError = "the health check did not answer 200";
    } catch (error) {
      lastError = error.cause?.message ?? error.message;
    }
  }
  child.kill("SIGKILL");
  throw new Error(`korvane-cloud did not answer within ${START_TIMEOUT_MS} ms (${lastError ?? "it never said where it listens"}):\n${log}`);
}

export async function stopCloud(child) {
  if (!child || child.exitCode !== null || child.signalCode !== null) return;
  child.kill("SIGCONT"); // a test may have paused it
  child.kill("SIGTERM");
  await new Promise((r) => child.once("exit", r));
}

/** The six-digit code of the newest message in the service's outbox. */
export function latestCode(dataDir) {
  const outbox = join(dataDir, "outbox");
  const files = readdirSync(outbox).filter((name) => name.endsWith(".eml")).sort();
  assert.ok(files.length > 0, "no message in the outbox");
  const match = readFileSync(join(outbox, files.at(-1)), "utf8").match(/\b(\d{6})\b/);
  assert.ok(match, "no code in the message");
  return match[1];
}

/**
 * Removes the app's sign-in token from the keyring. Every test file of a run shares one keyring,
 * so a suite that starts signed out must not find the token another suite signed in with.
 */
export function forgetSignIn() {
  const cleared = spawnSync("secret-tool", ["clear", "service", "com.brelinq.korvane", "account", "jwt"]);
  if (cleared.error) throw cleared.error;
}
