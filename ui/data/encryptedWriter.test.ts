import { afterEach, describe, expect, it, vi } from "vitest";
import { FakeBridge } from "../test/fakeBridge";
import { startRun } from "../test/freshModules";

afterEach(() => {
  vi.useRealTimers();
});

async function startWriter() {
  const bridge = new FakeBridge();
  const run = await startRun(bridge);
  return { bridge, writer: run.encryptedWriter };
}

describe("the encrypted writer", () => {
  it("sends the latest map when the timer fires", async () => {
    vi.useFakeTimers();
    const { bridge, writer } = await startWriter();
    bridge.answer("enc_save", null);
    writer.scheduleEncryptedSave({ a: 1 });
    writer.scheduleEncryptedSave({ a: 2 });
    await vi.advanceTimersByTimeAsync(300);
    expect(bridge.argsOf("enc_save")).toEqual([{ plaintextJson: '{"a":2}' }]);
  });

  it("flush writes a scheduled map at once and cancels its timer", async () => {
    vi.useFakeTimers();
    const { bridge, writer } = await startWriter();
    bridge.answer("enc_save", null);
    writer.scheduleEncryptedSave({ a: 1 });
    await writer.flushEncryptedSave();
    expect(bridge.argsOf("enc_save")).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1000);
    expect(bridge.argsOf("enc_save")).toHaveLength(1);
  });

  it("flush with nothing scheduled writes nothing", async () => {
    const { bridge, writer } = await startWriter();
    await writer.flushEncryptedSave();
    expect(bridge.calls).toEqual([]);
  });

  it("never lets two saves overlap at the host", async () => {
    vi.useFakeTimers();
    const { bridge, writer } = await startWriter();
    let inFlight = 0;
    let mostInFlight = 0;
    const finishers: Array<() => void> = [];
    bridge.handle("enc_save", () => {
      inFlight += 1;
      mostInFlight = Math.max(mostInFlight, inFlight);
      return new Promise<null>((resolve) =>
        finishers.push(() => {
          inFlight -= 1;
          resolve(null);
        }),
      );
    });
    writer.scheduleEncryptedSave({ a: 1 });
    await vi.advanceTimersByTimeAsync(300);
    writer.scheduleEncryptedSave({ a: 2 });
    const flushed = writer.flushEncryptedSave();
    await vi.advanceTimersByTimeAsync(0);
    expect(bridge.argsOf("enc_save")).toHaveLength(1);
    finishers.shift()?.();
    await vi.advanceTimersByTimeAsync(0);
    expect(bridge.argsOf("enc_save")).toHaveLength(2);
    finishers.shift()?.();
    await flushed;
    expect(mostInFlight).toBe(1);
  });

  it("serialises again only the keys written since the last save, and sends the whole map", async () => {
    const { bridge, writer } = await startWriter();
    bridge.answer("enc_save", null);
    const serialised: string[] = [];
    // A value that notes each time it is turned into JSON.
    const counted = (name: string, value: unknown) => ({ toJSON: () => (serialised.push(name), value) });
    const map: Record<string, unknown> = { "notes.items": counted("notes", [{ id: "n1", body: "a" }]), "accounting.tx": counted("ledger", [1, 2]), gone: undefined };
    writer.scheduleEncryptedSave(map);
    await writer.flushEncryptedSave();
    expect(serialised.splice(0)).toEqual(["notes", "ledger"]);

    map["notes.items"] = counted("notes", [{ id: "n1", body: "ab" }]);
    writer.scheduleEncryptedSave(map, "notes.items");
    map["setting.ui.lang"] = "vi";
    writer.scheduleEncryptedSave(map, "setting.ui.lang");
    await writer.flushEncryptedSave();
    expect(serialised.splice(0)).toEqual(["notes"]);
    const sent = bridge.argsOf("enc_save").map((args) => (args as { plaintextJson: string }).plaintextJson);
    expect(sent.at(-1)).toBe(JSON.stringify(map));
    serialised.length = 0; // the line above serialised the whole map itself
    expect(JSON.parse(sent.at(-1) as string)).toEqual({ "notes.items": [{ id: "n1", body: "ab" }], "accounting.tx": [1, 2], "setting.ui.lang": "vi" });

    // A change told without its key (the map changed as a whole) makes every key's text again.
    map["accounting.tx"] = counted("ledger", [3]);
    writer.scheduleEncryptedSave(map);
    await writer.flushEncryptedSave();
    expect(serialised.splice(0).sort()).toEqual(["ledger", "notes"]);
    expect(JSON.parse(bridge.argsOf("enc_save").map((args) => (args as { plaintextJson: string }).plaintextJson).at(-1) as string)["accounting.tx"]).toEqual([3]);
  });

  it("keeps writing after a failed save", async () => {
    const { bridge, writer } = await startWriter();
    bridge.fail("enc_save", "cannot write temp file: No space left on device");
    writer.scheduleEncryptedSave({ a: 1 });
    await expect(writer.flushEncryptedSave()).rejects.toMatchObject({
      message: "cannot write temp file: No space left on device",
    });
    bridge.answer("enc_save", null);
    writer.scheduleEncryptedSave({ a: 2 });
    await expect(writer.flushEncryptedSave()).resolves.toBeUndefined();
  });
});
