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
