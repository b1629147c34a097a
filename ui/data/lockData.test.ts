import { describe, expect, it } from "vitest";
import { FakeBridge } from "../test/fakeBridge";
import { startRun } from "../test/freshModules";

const CODE = "K7QD-M2XP-9VTR-H4LC-W8NB-3FJY";

/** A machine with encryption on: the file holds what enc_save last wrote, the keychain the key. */
function encryptedMachine(map: Record<string, unknown>, encrypted = true) {
  const bridge = new FakeBridge();
  // `held`: the map the host keeps for saves of changes (the one it loaded), until another save or an unlock.
  const machine = { file: JSON.stringify(map), key: encrypted as boolean, held: false };
  const keyMissing = "this machine's key is missing — unlock with your recovery code";
  bridge
    .handle("enc_status", () => ({ encrypted, unlocked: machine.key }))
    .handle("enc_load", () => ((machine.held = true), machine.file))
    .handle("enc_save", ({ plaintextJson }) => {
      machine.held = false;
      if (!machine.key) throw keyMissing;
      machine.file = String(plaintextJson);
      return null;
    })
    .handle("enc_save_changes", ({ held, values }) => {
      if (!machine.held || held !== "loaded") throw "the data map is not held for a save of its changes — save it whole";
      if (!machine.key) throw keyMissing;
      const texts = values as Record<string, string>;
      const next = JSON.parse(machine.file) as Record<string, unknown>;
      for (const [key, text] of Object.entries(texts)) next[key] = JSON.parse(text);
      machine.file = JSON.stringify(next);
      return null;
    })
    .handle("enc_unlock_recovery", ({ recoveryCode }) => {
      if (recoveryCode !== CODE) throw "that recovery code does not match this file";
      machine.held = false;
      machine.key = true;
      return machine.file;
    })
    .handle("keychain_delete", ({ key }) => {
      if (key === "data-key") machine.key = false;
      return null;
    });
  return { bridge, machine };
}

async function run(bridge: FakeBridge) {
  const started = await startRun(bridge);
  return { ...started, lockData: await import("./lockData") };
}

describe("locking the data while the app runs", () => {
  it("saves the last change first, checks the code against the file, then removes the key", async () => {
    const { bridge, machine } = encryptedMachine({ "notes.items": [] });
    const app = await run(bridge);
    await app.workData.loadValue("notes.items", []);
    await app.workData.saveValue("notes.items", [{ id: "n_1", title: "Kế hoạch" }]);
    await app.lockData.lockData(` ${CODE} `);
    expect(JSON.parse(machine.file)).toEqual({ "notes.items": [{ id: "n_1", title: "Kế hoạch" }] });
    expect(bridge.calls.map((call) => call.name).filter((name) => name !== "enc_status" && name !== "enc_load")).toEqual(["enc_save_changes", "enc_unlock_recovery", "keychain_delete"]);
    expect(bridge.argsOf("keychain_delete")).toEqual([{ key: "data-key" }]);
    expect(machine.key).toBe(false);
  });

  it("keeps the key when the code does not fit the file", async () => {
    const { bridge, machine } = encryptedMachine({});
    const app = await run(bridge);
    await expect(app.lockData.lockData("K7QD-0000-0000-0000-0000-0000")).rejects.toThrow("that recovery code does not match this file");
    expect(bridge.argsOf("keychain_delete")).toEqual([]);
    expect(machine.key).toBe(true);
  });

  it("keeps the key while a change cannot be saved", async () => {
    const { bridge, machine } = encryptedMachine({});
    bridge.fail("enc_save", "No space left on device").fail("enc_save_changes", "No space left on device");
    const app = await run(bridge);
    await app.workData.loadValue("notes.items", []);
    await app.workData.saveValue("notes.items", [{ id: "n_1" }]);
    await expect(app.lockData.lockData(CODE)).rejects.toThrow("No space left on device");
    expect(bridge.argsOf("enc_unlock_recovery")).toEqual([]);
    expect(machine.key).toBe(true);
  });

  it("is offered only for encrypted data that is open", async () => {
    const plain = await run(new FakeBridge().answer("enc_status", { encrypted: false, unlocked: false }));
    expect(await plain.lockData.canLockData()).toBe(false);
    await expect(plain.lockData.lockData(CODE)).rejects.toThrow("only encrypted data that is open can be locked");
    const locked = await run(encryptedMachine({}, true).bridge.answer("enc_status", { encrypted: true, unlocked: false }));
    expect(await locked.lockData.canLockData()).toBe(false);
    const open = await run(encryptedMachine({}).bridge);
    expect(await open.lockData.canLockData()).toBe(true);
  });
});
