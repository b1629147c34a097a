import { act, renderHook, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { setHostBridgeForTests } from "../platform/host";
import { FakeBridge } from "../test/fakeBridge";
import { withEncryptedHost, withLockedHost } from "../test/hostFixtures";
import { resetEncryptedStateCache } from "./encryptedState";
import { flushEncryptedSave } from "./encryptedWriter";
import type { PersistedCollectionOptions } from "./usePersistedCollection";
import { usePersistedCollection } from "./usePersistedCollection";
import { exportAll } from "./wholeMap";

interface Note {
  id: string;
  text: string;
  sample?: boolean;
}

const seed: Note[] = [{ id: "note_seed", text: "Welcome", sample: true }];
const storedNotes: Note[] = [
  { id: "note_2", text: "Gọi lại cho chị Lan" },
  { id: "note_1", text: "Báo giá in ấn" },
];

afterEach(async () => {
  await flushEncryptedSave().catch(() => undefined);
  resetEncryptedStateCache();
  setHostBridgeForTests(undefined);
});

function startHost(map: Record<string, unknown>): FakeBridge {
  const bridge = new FakeBridge();
  withEncryptedHost(bridge, map);
  setHostBridgeForTests(bridge);
  return bridge;
}

async function renderCollection(key = "notes.items", options?: PersistedCollectionOptions) {
  const hook = renderHook(({ collectionKey }) => usePersistedCollection<Note>(collectionKey, seed, options), {
    initialProps: { collectionKey: key },
  });
  await waitFor(() => expect(hook.result.current.loading).toBe(false));
  return hook;
}

/** How many whole-map saves reached the host, after writing out any pending one. */
async function savesSoFar(bridge: FakeBridge): Promise<number> {
  await flushEncryptedSave();
  return bridge.argsOf("enc_save").length;
}

describe("loading", () => {
  it("gives a brand-new key its seed and writes the seed at once", async () => {
    startHost({});
    const { result } = await renderCollection();
    expect(result.current.items).toEqual(seed);
    expect(await exportAll()).toEqual({ "notes.items": seed });
  });

  it("shows the stored list in place of the seed", async () => {
    startHost({ "notes.items": storedNotes });
    const { result } = await renderCollection();
    expect(result.current.items).toEqual(storedNotes);
    expect(result.current.readOnly).toBe(false);
  });

  it("reads the other key's list when the key changes", async () => {
    startHost({ "notes.items": storedNotes, "notes.archive": [] });
    const { result, rerender } = await renderCollection();
    rerender({ collectionKey: "notes.archive" });
    await waitFor(() => expect(result.current.items).toEqual([]));
    act(() => result.current.add({ id: "note_3", text: "x" }));
    await waitFor(async () =>
      expect((await exportAll())["notes.archive"]).toEqual([{ id: "note_3", text: "x" }]),
    );
    expect((await exportAll())["notes.items"]).toEqual(storedNotes);
  });

  it("leaves out what in a damaged stored list is no record, and changes the rest as usual", async () => {
    startHost({ "notes.items": [null, 7, "note_x", ["note_y"], { text: "no id" }, { id: 5, text: "number id" }, ...storedNotes] });
    const { result } = await renderCollection();
    expect(result.current.items).toEqual(storedNotes);
    act(() => {
      result.current.update("note_1", { text: "Báo giá in ấn (đã gửi)" });
      result.current.remove("note_2");
    });
    const expected = [{ id: "note_1", text: "Báo giá in ấn (đã gửi)" }];
    expect(result.current.items).toEqual(expected);
    await waitFor(async () => expect((await exportAll())["notes.items"]).toEqual(expected));
  });
});

describe("changes", () => {
  it("add, update, remove and replaceAll build on each other and are written", async () => {
    startHost({ "notes.items": storedNotes });
    const { result } = await renderCollection();
    act(() => {
      result.current.add({ id: "note_3", text: "Đặt hàng" });
      result.current.update("note_3", { text: "Đặt hàng gấp" });
      result.current.remove("note_1");
    });
    const expected = [{ id: "note_3", text: "Đặt hàng gấp" }, storedNotes[0]];
    expect(result.current.items).toEqual(expected);
    await waitFor(async () => expect((await exportAll())["notes.items"]).toEqual(expected));

    act(() => result.current.replaceAll([]));
    expect(result.current.items).toEqual([]);
    await waitFor(async () => expect((await exportAll())["notes.items"]).toEqual([]));
  });

  it("update lays the patch over the matching record only", async () => {
    startHost({ "notes.items": [...storedNotes, { id: "note_1", text: "duplicate id" }] });
    const { result } = await renderCollection();
    act(() => result.current.update("note_1", { sample: false }));
    expect(result.current.items).toEqual([
      storedNotes[0],
      { ...storedNotes[1], sample: false },
      { id: "note_1", text: "duplicate id", sample: false },
    ]);
  });

  it.each([
    ["update", (c: ReturnType<typeof usePersistedCollection<Note>>) => c.update("missing", { text: "x" })],
    ["remove", (c: ReturnType<typeof usePersistedCollection<Note>>) => c.remove("missing")],
  ])("%s of an id that matches nothing keeps the list but still writes it", async (_, change) => {
    const bridge = startHost({ "notes.items": storedNotes });
    const { result } = await renderCollection();
    const before = await savesSoFar(bridge);
    act(() => change(result.current));
    expect(result.current.items).toEqual(storedNotes);
    await waitFor(async () => expect(await savesSoFar(bridge)).toBe(before + 1));
  });

  it("made while the stored list is loading are shown at once, then made again on top of it and written", async () => {
    const bridge = new FakeBridge();
    withEncryptedHost(bridge, { "notes.items": storedNotes });
    let answerStatus: (status: unknown) => void = () => undefined;
    bridge.handle("enc_status", () => new Promise((resolve) => (answerStatus = resolve)));
    setHostBridgeForTests(bridge);

    const { result } = renderHook(() => usePersistedCollection<Note>("notes.items", seed));
    expect(result.current.loading).toBe(true);
    act(() => result.current.add({ id: "note_early", text: "typed too soon" }));
    expect(result.current.items.map((note) => note.id)).toEqual(["note_early", "note_seed"]);

    act(() => result.current.remove("note_1"));
    expect(bridge.argsOf("enc_save")).toEqual([]);

    answerStatus({ encrypted: true, unlocked: true });
    await waitFor(() => expect(result.current.loading).toBe(false));
    const merged = [{ id: "note_early", text: "typed too soon" }, storedNotes[0]];
    expect(result.current.items).toEqual(merged);
    await waitFor(async () => expect((await exportAll())["notes.items"]).toEqual(merged));
  });

  it("made while loading are not written when shouldPersist says no", async () => {
    const bridge = new FakeBridge();
    withEncryptedHost(bridge, { "chat.threads": storedNotes });
    let answerStatus: (status: unknown) => void = () => undefined;
    bridge.handle("enc_status", () => new Promise((resolve) => (answerStatus = resolve)));
    setHostBridgeForTests(bridge);

    const { result } = renderHook(() => usePersistedCollection<Note>("chat.threads", [], { shouldPersist: () => false }));
    act(() => result.current.add({ id: "note_private", text: "not for the disk" }));
    answerStatus({ encrypted: true, unlocked: true });
    await waitFor(() => expect(result.current.loading).toBe(false));
    expect(result.current.items.map((note) => note.id)).toEqual(["note_private", "note_2", "note_1"]);
    expect(await savesSoFar(bridge)).toBe(0);
  });

  it("are shown but not written while shouldPersist says no", async () => {
    startHost({ "chat.threads": storedNotes });
    let historyOn = false;
    const { result } = await renderCollection("chat.threads", { shouldPersist: () => historyOn });
    act(() => result.current.remove("note_1"));
    expect(result.current.items).toEqual([storedNotes[0]]);
    expect((await exportAll())["chat.threads"]).toEqual(storedNotes);

    historyOn = true;
    act(() => result.current.remove("note_2"));
    await waitFor(async () => expect((await exportAll())["chat.threads"]).toEqual([]));
  });
});

describe("a locked store", () => {
  it("loads an empty list, is read-only and refuses every change with the locked toast", async () => {
    const bridge = new FakeBridge();
    withLockedHost(bridge);
    setHostBridgeForTests(bridge);
    const toasts: unknown[] = [];
    const onToast = (event: Event): void => {
      toasts.push((event as CustomEvent<unknown>).detail);
    };
    window.addEventListener("korvane:toast", onToast);

    const { result } = await renderCollection();
    expect(result.current.items).toEqual([]);
    expect(result.current.readOnly).toBe(true);
    act(() => {
      result.current.add({ id: "note_3", text: "x" });
      result.current.replaceAll(seed);
    });
    window.removeEventListener("korvane:toast", onToast);

    expect(result.current.items).toEqual([]);
    const lockedToast = {
      title: "Data is locked",
      body: "Unlock with your recovery code in Settings before making changes — nothing was saved.",
    };
    expect(toasts).toEqual([lockedToast, lockedToast]);
    await flushEncryptedSave();
    expect(bridge.argsOf("enc_save")).toEqual([]);
  });
});
