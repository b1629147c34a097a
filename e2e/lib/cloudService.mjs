// korvane-cloud for the desktop tests: the app is built to reach it on 127.0.0.1:8787.

import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
import { createServer } from "node:net";
import { join, resolve } from "node:path";

const repo = resolve(import.meta.dirname, "../..");
const cloudBinary = process.env.KORVANE_CLOUD_BINARY ?? join(repo, "build/korvane-cloud");
export const CLOUD_PORT = 8787;
export const CLOUD_API = `http://127.0.0.1:${CLOUD_PORT}/api/v1`;

export function portIsFree(port) {
  return new Promise((done) => {
    const server = createServer();
    server.once("error", () => done(false));
    server.listen(port, "127.0.0.1", () => server.close(() => done(true)));
  });
}

export async function startCloud(dataDir) {
  const child = spawn(cloudBinary, ["--port", String(CLOUD_PORT), "--data", dataDir], { stdio: ["ignore", "ignore", "pipe"] });
  let log = "";
  child.stderr.on("data", (chunk) => (log += chunk));
  for (let i = 0; i < 100; i++) {
    if (child.exitCode !== null) throw new Error(`korvane-cloud exited with ${child.exitCode}: ${log}`);
    try {
      if ((await fetch(`${CLOUD_API}/health`)).ok) return child;
    } catch {
      // not listening yet
    }
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error("korvane-cloud did not start");
}

export async function stopCloud(child) {
  if (!child || child.exitCode !== null) return;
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

/**
 * Signs in through the app's sign-in dialog (opening it when it is not open yet) with the code
 * the service put in its outbox, and waits for the dialog to close.
 */
export async function signInThroughDialog(app, dataDir, email) {
  // Asked again on every poll: the shell may not be listening yet right after the start.
  await app.waitFor("document.querySelector('.signin-card input[type=email]') || (window.dispatchEvent(new Event('korvane:signin')), false)");
  await app.fill(".signin-card input[type=email]", email);
  await app.click(".signin-card .signin-submit");
  await app.waitFor("document.querySelector('.signin-card input[inputmode=numeric]')");
  await app.fill(".signin-card input[inputmode=numeric]", latestCode(dataDir));
  await app.click(".signin-card .signin-submit");
  await app.waitFor("!document.querySelector('.signin-card')");
}
