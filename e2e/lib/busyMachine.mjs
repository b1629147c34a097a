// Busy loops beside the app, for tests of what a user does while a slow machine is still loading
// the app's stored state. Each loop ends by itself after `seconds`, also when the test dies.

import { spawn } from "node:child_process";
import { availableParallelism } from "node:os";

/** Starts one busy loop per core and one more; `stop()` ends them and waits until they are gone. */
export function keepCoresBusy({ loops = availableParallelism() + 1, seconds = 90 } = {}) {
  const children = Array.from({ length: loops }, () =>
    spawn("timeout", [String(seconds), "sh", "-c", "while :; do :; done"], { stdio: "ignore" }),
  );
  return {
    async stop() {
      await Promise.all(
        children.map((child) => {
          if (child.exitCode !== null || child.signalCode !== null) return undefined;
          const gone = new Promise((done) => child.once("exit", done));
          child.kill("SIGTERM");
          return gone;
        }),
      );
    },
  };
}
