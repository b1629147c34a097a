import { describe, expect, it } from "vitest";
import { FakeBridge } from "../test/fakeBridge";
import { startRun } from "../test/freshModules";
import { withStorePlugin } from "../test/hostFixtures";

/** A plain machine whose enc_enable answers only when `finish` is called. */
function plainMachine(seed: Record<string, unknown>) {
  const bridge = new FakeBridge();
  const file = withStorePlugin(bridge, new Map(Object.entries(seed)));
  let encrypted: string | null = null;
  let finish: () => void = () => undefined;
  bridge
    .handle("enc_status", () => ({ encrypted: encrypted !== null, unlocked: encrypted !== null }))
    .handle("enc_enable", ({ plaintextJson }) => {
      return new Promise((resolve) => {
        finish = () => {
          encrypted = String(plaintextJson);
          // The host takes the plain file away once the encrypted one is in place.
          file.clear();
          resolve("K7QD-M2XP-9VTR-H4LC-W8NB-3FJY");
        };
      });
    })
    .handle("enc_load", () => encrypted)
    .handle("enc_save", ({ plaintextJson }) => {
      encrypted = String(plaintextJson);
      return null;
    });
  return { bridge, finish: () => finish(), encryptedMap: () => JSON.parse(encrypted ?? "null") as unknown };
}

describe("turning encryption on", () => {
  it("makes the writes that came while the host was encrypting again on the encrypted map", async () => {
    const machine = plainMachine({ "crm.contacts": [{ id: "c_1" }], "setting.theme": "dark" });
    const run = await startRun(machine.bridge);
    const switching = run.encryptionSwitch.turnOnEncryption();
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(machine.bridge.argsOf("enc_enable")).toHaveLength(1);

    await run.settings.setSetting("theme", "light");
    await run.workData.saveValue("crm.contacts", [{ id: "c_1" }, { id: "c_2" }]);
    await run.workData.saveValue("notes.items", [{ id: "n_1" }]);
    machine.finish();
    expect(await switching).toBe("K7QD-M2XP-9VTR-H4LC-W8NB-3FJY");
    await run.encryptedWriter.flushEncryptedSave();

    expect(machine.encryptedMap()).toEqual({
      "crm.contacts": [{ id: "c_1" }, { id: "c_2" }],
      "setting.theme": "light",
      "notes.items": [{ id: "n_1" }],
    });
    // Later writes go straight to the encrypted map.
    await run.settings.setSetting("lang", "vi");
    await run.encryptedWriter.flushEncryptedSave();
    expect(machine.encryptedMap()).toMatchObject({ "setting.lang": "vi", "setting.theme": "light" });
  });

  it("joins a second call made while the first is still with the host, keeping the writes of that time", async () => {
    const machine = plainMachine({ "setting.theme": "dark" });
    const run = await startRun(machine.bridge);
    const first = run.encryptionSwitch.turnOnEncryption();
    await new Promise((resolve) => setTimeout(resolve, 0));
    await run.settings.setSetting("theme", "light");
    const second = run.encryptionSwitch.turnOnEncryption();
    await new Promise((resolve) => setTimeout(resolve, 0));
    await run.workData.saveValue("notes.items", [{ id: "n_1" }]);
    machine.finish();

    expect(await first).toBe("K7QD-M2XP-9VTR-H4LC-W8NB-3FJY");
    expect(await second).toBe("K7QD-M2XP-9VTR-H4LC-W8NB-3FJY");
    expect(machine.bridge.argsOf("enc_enable")).toHaveLength(1);
    await run.encryptedWriter.flushEncryptedSave();
    expect(machine.encryptedMap()).toEqual({ "setting.theme": "light", "notes.items": [{ id: "n_1" }] });
  });

  it("copies a write begun just before the switch", async () => {
    const machine = plainMachine({});
    const run = await startRun(machine.bridge);
    void run.settings.setSetting("theme", "light");
    const switching = run.encryptionSwitch.turnOnEncryption();
    await new Promise((resolve) => setTimeout(resolve, 0));
    machine.finish();
    await switching;
    expect(JSON.parse(String(machine.bridge.argsOf("enc_enable")[0].plaintextJson))).toEqual({ "setting.theme": "light" });
  });

  it("refuses, without asking the host, when the plain file could not be read", async () => {
    const machine = plainMachine({ "crm.contacts": [{ id: "c_1" }] });
    machine.bridge.fail("plugin:store|load", "Couldn't read the store file korvane-data.json: Permission denied");
    const run = await startRun(machine.bridge);
    await expect(run.encryptionSwitch.turnOnEncryption()).rejects.toMatchObject({
      code: "not-read",
      message: "Couldn't read the store file korvane-data.json: Permission denied",
    });
    expect(machine.bridge.argsOf("enc_enable")).toEqual([]);
  });
});
