import { afterEach, describe, expect, it, vi } from "vitest";
import { BACKEND_NAMES, startBackendRun } from "../test/backendRuns";
import { FakeBridge } from "../test/fakeBridge";
import { startRun } from "../test/freshModules";
import { withLockedHost } from "../test/hostFixtures";

afterEach(() => {
  vi.useRealTimers();
});

describe.each(BACKEND_NAMES)("work data in the %s back end", (backend) => {
  it("answers the default for a new key and stores it, so the next read finds it", async () => {
    const run = await startBackendRun(backend);
    expect(await run.workData.loadValue("sync.folders", [])).toEqual([]);
    expect(await run.persisted()).toEqual({ "sync.folders": [] });
    expect(await run.workData.loadValue("sync.folders", ["not used"])).toEqual([]);
  });

  it("answers a stored value instead of the default", async () => {
    const run = await startBackendRun(backend, { "crm.contacts": [{ id: "c_1" }] });
    expect(await run.workData.loadValue("crm.contacts", [])).toEqual([{ id: "c_1" }]);
  });

  it("keeps what saveValue writes", async () => {
    const run = await startBackendRun(backend, { "notes.items": [] });
    await run.workData.saveValue("notes.items", [{ id: "note_1", text: "Gọi khách" }]);
    expect(await run.workData.loadValue("notes.items", [])).toEqual([{ id: "note_1", text: "Gọi khách" }]);
    expect(await run.persisted()).toEqual({ "notes.items": [{ id: "note_1", text: "Gọi khách" }] });
  });
});

describe("a stored null", () => {
  it.each([
    ["encrypted", ["seed"], { "chat.threads": ["seed"] }],
    ["plain", ["seed"], { "chat.threads": ["seed"] }],
    ["browser", null, { "chat.threads": null }],
  ] as const)("in the %s back end loads as %j", async (backend, loaded, persistedAfter) => {
    const run = await startBackendRun(backend, { "chat.threads": null });
    expect(await run.workData.loadValue("chat.threads", ["seed"])).toEqual(loaded);
    expect(await run.persisted()).toEqual(persistedAfter);
  });
});

describe("failed reads", () => {
  it("answer the default when the store plug-in fails", async () => {
    const run = await startBackendRun("plain", { "tx.list": [1, 2] });
    run.bridge?.fail("plugin:store|get", "store is gone");
    expect(await run.workData.loadValue("tx.list", [])).toEqual([]);
  });

  it("answer the default for browser-storage text that is not JSON, and keep the text", async () => {
    const run = await startBackendRun("browser");
    localStorage.setItem("korvane:notes.items", "{broken");
    expect(await run.workData.loadValue("notes.items", [])).toEqual([]);
    expect(localStorage.getItem("korvane:notes.items")).toBe("{broken");
  });

  it("leave saveValue silent when the store cannot save", async () => {
    const run = await startBackendRun("plain");
    run.bridge?.fail("plugin:store|save", "disk full");
    await expect(run.workData.saveValue("a", 1)).resolves.toBeUndefined();
  });
});

describe("encrypted writes", () => {
  it("coalesce ten writes within 100 ms into one enc_save 300 ms after the last, with all ten", async () => {
    vi.useFakeTimers();
    const run = await startBackendRun("encrypted", { kept: true });
    for (let index = 0; index < 10; index += 1) {
      await run.workData.saveValue(`key.${index}`, index);
      await vi.advanceTimersByTimeAsync(10);
    }
    // The last write came 10 ms ago: nothing may have gone out yet.
    await vi.advanceTimersByTimeAsync(289);
    expect(run.bridge?.argsOf("enc_save")).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    const saves = run.bridge?.argsOf("enc_save") ?? [];
    expect(saves).toHaveLength(1);
    const saved = JSON.parse(String(saves[0]?.plaintextJson)) as Record<string, unknown>;
    const tenWrites = Object.fromEntries(Array.from({ length: 10 }, (_, index) => [`key.${index}`, index]));
    expect(saved).toEqual({ kept: true, ...tenWrites });
    await vi.advanceTimersByTimeAsync(1000);
    expect(run.bridge?.argsOf("enc_save")).toHaveLength(1);
  });

  it("drop a failed save silently and send the change again with the next one", async () => {
    vi.useFakeTimers();
    const run = await startBackendRun("encrypted");
    run.bridge?.fail("enc_save", "cannot write temp file: No space left on device");
    await run.workData.saveValue("first", 1);
    await vi.advanceTimersByTimeAsync(300);
    run.bridge?.handle("enc_save", () => null);
    await run.workData.saveValue("second", 2);
    await vi.advanceTimersByTimeAsync(300);
    const saves = run.bridge?.argsOf("enc_save") ?? [];
    expect(saves).toHaveLength(2);
    expect(JSON.parse(String(saves[1]?.plaintextJson))).toEqual({ first: 1, second: 2 });
  });

  it("cost no host call to read", async () => {
    const run = await startBackendRun("encrypted", { a: 1 });
    await run.workData.loadValue("a", 0);
    const callsAfterFirstRead = run.bridge?.calls.length;
    await run.workData.loadValue("a", 0);
    await run.settings.getSetting("lang", "en");
    expect(run.bridge?.calls.length).toBe(callsAfterFirstRead);
  });
});

describe.each(BACKEND_NAMES)("peeking and announcing in the %s back end", (backend) => {
  it("peekValue answers what is stored and stores nothing for a missing key", async () => {
    const run = await startBackendRun(backend, { "crm.contacts": [{ id: "c_1" }] });
    expect(await run.workData.peekValue("crm.contacts")).toEqual([{ id: "c_1" }]);
    expect(await run.workData.peekValue("notes.items")).toBeUndefined();
    expect(await run.persisted()).toEqual({ "crm.contacts": [{ id: "c_1" }] });
  });

  it("saveValue announces the key and the very value written", async () => {
    const run = await startBackendRun(backend);
    const heard: [string, unknown][] = [];
    const { onWorkData } = await import("./events");
    const stop = onWorkData((key, value) => heard.push([key, value]));
    const list = [{ id: "note_1", text: "Hóa đơn" }];
    try {
      await run.workData.saveValue("notes.items", list);
    } finally {
      stop();
    }
    expect(heard).toHaveLength(1);
    expect(heard[0]?.[0]).toBe("notes.items");
    expect(heard[0]?.[1]).toBe(list);
  });
});

describe("peeking and announcing while locked", () => {
  it("peekValue answers nothing and saveValue announces nothing", async () => {
    const bridge = new FakeBridge();
    withLockedHost(bridge);
    const run = await startRun(bridge);
    const heard: string[] = [];
    const { onWorkData } = await import("./events");
    const stop = onWorkData((key) => heard.push(key));
    try {
      expect(await run.workData.peekValue("chat.threads")).toBeUndefined();
      await run.workData.saveValue("chat.threads", [{ id: "t_1" }]);
    } finally {
      stop();
    }
    expect(heard).toEqual([]);
  });
});
