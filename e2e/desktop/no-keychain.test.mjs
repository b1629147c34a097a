// Without a Secret Service the keychain commands answer with one line at once.

import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { Desktop } from "../lib/desktop.mjs";

describe("keychain without a Secret Service", () => {
  let app;
  before(async () => {
    app = await Desktop.launch({ env: { DBUS_SESSION_BUS_ADDRESS: "unix:path=/nonexistent/korvane-bus" } });
  });
  after(async () => {
    await app?.close();
  });

  // A hang shows up as this test's time-out.
  it("fails every keychain command with a one-line sentence", { timeout: 60000 }, async () => {
    for (const [name, args] of [
      ["keychain_get", { key: "jwt" }],
      ["keychain_set", { key: "jwt", value: "token" }],
      ["keychain_delete", { key: "jwt" }],
    ]) {
      const answer = await app.invoke(name, args);
      assert.equal(answer.ok, false, `${name} succeeded without a keychain`);
      assert.ok(answer.error.length > 0 && !answer.error.includes("\n"), answer.error);
    }
    // The program is still there and answering.
    assert.deepEqual(await app.invoke("plugin:app|version", {}), { ok: true, value: "0.1.0" });
  });
});
