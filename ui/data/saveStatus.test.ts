import { afterEach, describe, expect, it, vi } from "vitest";
import type { BackendRun } from "../test/backendRuns";
import { startBackendRun } from "../test/backendRuns";

afterEach(() => {
  vi.useRealTimers();
});

const FULL_DISK = {
  encrypted: ["enc_save", "cannot write temp file: No space left on device"],
  plain: ["plugin:store|save", "Couldn't save the store file korvane-data.json: No space left on device"],
} as const;

/** What the last successful save carried: the encrypted map's text, or the plain file's entries. */
function lastSaved(run: BackendRun): Record<string, unknown> {
  const saves = run.bridge?.argsOf("enc_save") ?? [];
  if (saves.length > 0) return JSON.parse(String(saves.at(-1)?.plaintextJson)) as Record<string, unknown>;
  const sets = run.bridge?.argsOf("plugin:store|set") ?? [];
  return Object.fromEntries(sets.map((args) => [String(args.key), args.value]));
}

describe.each(["encrypted", "plain"] as const)("a save that fails in the %s back end", (backend) => {
  const [command, reason] = FULL_DISK[backend];

  it("is reported with the host's reason, retried with growing pauses, and cleared once it succeeds", async () => {
    vi.useFakeTimers();
    const run = await startBackendRun(backend, { "notes.items": [] });
    const events: Array<string | null> = [];
    const stop = run.saveStatus.onSaveStatus(() => events.push(run.saveStatus.unsavedReason()));
    run.bridge?.fail(command, reason);

    await run.settings.setSetting("theme", "light");
    // The encrypted map is saved after a quiet 300 ms, the plain file at once.
    await vi.advanceTimersByTimeAsync(backend === "encrypted" ? 300 : 0);
    expect(run.saveStatus.unsavedReason()).toBe(reason);
    const tries = () => run.bridge?.argsOf(command).length ?? 0;
    const first = tries();
    // 1 s, then 2 s, then 4 s between tries.
    await vi.advanceTimersByTimeAsync(999);
    expect(tries()).toBe(first);
    await vi.advanceTimersByTimeAsync(1);
    expect(tries()).toBe(first + 1);
    await vi.advanceTimersByTimeAsync(1_999);
    expect(tries()).toBe(first + 1);
    await vi.advanceTimersByTimeAsync(1);
    expect(tries()).toBe(first + 2);
    expect(run.saveStatus.unsavedReason()).toBe(reason);

    // Room again on the disk: the next retry writes the change and the report goes away.
    if (backend === "encrypted") run.bridge?.handle(command, () => null);
    else run.bridge?.answer(command, null);
    await vi.advanceTimersByTimeAsync(4_000);
    expect(run.saveStatus.unsavedReason()).toBeNull();
    expect(lastSaved(run)["setting.theme"]).toBe("light");
    expect(events.at(-1)).toBeNull();
    expect(events[0]).toBe(reason);
    // Nothing is retried once saved.
    const settled = tries();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(tries()).toBe(settled);
    stop();
  });

  it("keeps a change made while failing and carries it with the next save", async () => {
    vi.useFakeTimers();
    const run = await startBackendRun(backend);
    run.bridge?.fail(command, reason);
    await run.workData.saveValue("crm.contacts", [{ id: "c_1" }]);
    await vi.advanceTimersByTimeAsync(300);
    await run.workData.saveValue("notes.items", [{ id: "n_1" }]);
    await vi.advanceTimersByTimeAsync(300);
    expect(run.saveStatus.unsavedReason()).toBe(reason);
    if (backend === "encrypted") run.bridge?.handle(command, () => null);
    else run.bridge?.answer(command, null);
    await vi.advanceTimersByTimeAsync(30_000);
    expect(run.saveStatus.unsavedReason()).toBeNull();
    expect(lastSaved(run)).toMatchObject({ "crm.contacts": [{ id: "c_1" }], "notes.items": [{ id: "n_1" }] });
  });
});

describe("waiting for every change to be saved", () => {
  it("waits for a failing save until its retry succeeds", async () => {
    vi.useFakeTimers();
    const run = await startBackendRun("encrypted");
    run.bridge?.fail("enc_save", "fsync failed: Input/output error");
    await run.settings.setSetting("lang", "vi");
    let saved = false;
    void run.pendingWrites.everyChangeSaved().then(() => (saved = true));
    await vi.advanceTimersByTimeAsync(5_000);
    expect(saved).toBe(false);
    run.bridge?.handle("enc_save", () => null);
    await vi.advanceTimersByTimeAsync(30_000);
    expect(saved).toBe(true);
  });

  it("waits for the coalesced encrypted save of a change made just before", async () => {
    const run = await startBackendRun("encrypted");
    await run.settings.setSetting("lang", "vi");
    expect(run.bridge?.argsOf("enc_save")).toHaveLength(0);
    await run.pendingWrites.everyChangeSaved();
    expect(run.bridge?.argsOf("enc_save").map((args) => JSON.parse(String(args.plaintextJson)))).toEqual([
      { "setting.lang": "vi" },
    ]);
  });
});
