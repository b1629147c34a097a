import { afterEach, describe, expect, it, vi } from "vitest";
import { FakeBridge } from "../test/fakeBridge";
import { startRun } from "../test/freshModules";

afterEach(() => {
  vi.useRealTimers();
});

/**
 * A host that keeps the map of each whole save under a new name and lays saves of changes over
 * it, as the real one does; `forget` drops it (another map was saved, the data was locked).
 */
function holdingHost(bridge: FakeBridge) {
  let held: { name: string; map: Record<string, unknown> } | null = null;
  let saves = 0;
  let hold: Promise<void> | null = null;
  const waitIfHeld = async () => {
    const waiting = hold;
    hold = null;
    if (waiting !== null) await waiting;
  };
  bridge.handle("enc_save", async ({ plaintextJson }) => {
    const map = JSON.parse(String(plaintextJson)) as Record<string, unknown>;
    await waitIfHeld();
    held = { name: `map-${++saves}`, map };
    return held.name;
  });
  bridge.handle("enc_save_changes", async (args) => {
    const { values, removed } = args as { held: string; values: Record<string, string>; removed: string[] };
    if (held === null || held.name !== args.held) throw "the data map is not held for a save of its changes — save it whole";
    const map = held.map;
    await waitIfHeld();
    for (const [key, text] of Object.entries(values)) map[key] = JSON.parse(text);
    for (const key of removed) delete map[key];
    return null;
  });
  return {
    map: () => held?.map,
    forget: () => (held = null),
    /** The next save waits for the returned call before it ends. */
    holdNextSave(): () => void {
      let release = () => undefined as void;
      hold = new Promise<void>((resolve) => (release = resolve));
      return release;
    },
  };
}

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

  it("sends the map whole once, then only the keys written since, which the host lays over the map it holds", async () => {
    const { bridge, writer } = await startWriter();
    const host = holdingHost(bridge);
    const map: Record<string, unknown> = { "notes.items": [{ id: "n1", body: "a" }], "accounting.tx": [1, 2], gone: 1 };
    writer.scheduleEncryptedSave(map);
    await writer.flushEncryptedSave();
    expect(bridge.argsOf("enc_save")).toEqual([{ plaintextJson: JSON.stringify(map) }]);

    map["notes.items"] = [{ id: "n1", body: "ab" }];
    writer.scheduleEncryptedSave(map, "notes.items");
    map["setting.ui.lang"] = "vi";
    writer.scheduleEncryptedSave(map, "setting.ui.lang");
    delete map.gone;
    writer.scheduleEncryptedSave(map, "gone");
    await writer.flushEncryptedSave();
    expect(bridge.argsOf("enc_save")).toHaveLength(1);
    expect(bridge.argsOf("enc_save_changes")).toEqual([
      { held: "map-1", values: { "notes.items": '[{"id":"n1","body":"ab"}]', "setting.ui.lang": '"vi"' }, removed: ["gone"] },
    ]);
    expect(host.map()).toEqual(map);

    // A change told without its key (the map changed as a whole) sends it whole again.
    map["accounting.tx"] = [3];
    writer.scheduleEncryptedSave(map);
    await writer.flushEncryptedSave();
    expect(bridge.argsOf("enc_save")).toHaveLength(2);
    expect(host.map()).toEqual(map);
  });

  it("sends the map whole at once when the host no longer holds it, reporting nothing", async () => {
    const { bridge, writer } = await startWriter();
    const host = holdingHost(bridge);
    const map: Record<string, unknown> = { a: 1, b: 2 };
    writer.scheduleEncryptedSave(map);
    await writer.flushEncryptedSave();
    host.forget();
    map.a = 5;
    writer.scheduleEncryptedSave(map, "a");
    await writer.flushEncryptedSave();
    expect(bridge.argsOf("enc_save_changes")).toHaveLength(1);
    expect(bridge.argsOf("enc_save")).toHaveLength(2);
    expect(host.map()).toEqual({ a: 5, b: 2 });
    // Held again under the new name.
    map.b = 6;
    writer.scheduleEncryptedSave(map, "b");
    await writer.flushEncryptedSave();
    expect(bridge.argsOf("enc_save_changes").at(-1)).toEqual({ held: "map-2", values: { b: "6" }, removed: [] });
    expect(host.map()).toEqual({ a: 5, b: 6 });
  });

  it.each([
    ["the whole map", false],
    ["the changes", true],
  ])("keeps a key written while %s is on its way for the next save", async (_case, secondSave) => {
    const { bridge, writer } = await startWriter();
    const host = holdingHost(bridge);
    const map: Record<string, unknown> = { a: 1 };
    if (secondSave) {
      writer.scheduleEncryptedSave(map);
      await writer.flushEncryptedSave();
      map.a = 2;
      writer.scheduleEncryptedSave(map, "a");
    } else writer.scheduleEncryptedSave(map);
    const release = host.holdNextSave();
    const first = writer.flushEncryptedSave();
    await new Promise((resolve) => setTimeout(resolve, 0));
    map.late = "typed meanwhile";
    writer.scheduleEncryptedSave(map, "late");
    release();
    await first;
    await writer.flushEncryptedSave();
    expect(host.map()).toEqual(map);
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
