// Records read through the view's own parser: bad shapes dropped or repaired, older shapes
// migrated, demo data cleared, changes made while the stored list is on its way kept.

import { act, renderHook, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { setHostBridgeForTests } from "../platform/host";
import { FakeBridge } from "../test/fakeBridge";
import { withEncryptedHost } from "../test/hostFixtures";
import { resetEncryptedStateCache } from "./encryptedState";
import { flushEncryptedSave } from "./encryptedWriter";
import type { RecordsOptions } from "./useRecords";
import { parsedOncePerObject, readRecords, useRecords } from "./useRecords";
import { exportAll } from "./wholeMap";

interface Contact {
  id: string;
  name: string;
  phone: string;
  sample?: boolean;
}

/** Name required; a missing phone is repaired to empty text. */
function parseContact(stored: Record<string, unknown>): Contact | null {
  if (typeof stored.name !== "string" || stored.name.trim() === "") return null;
  const contact: Contact = { id: String(stored.id), name: stored.name, phone: typeof stored.phone === "string" ? stored.phone : "" };
  if (stored.sample === true) contact.sample = true;
  return contact;
}

const v1: RecordsOptions<Contact> = { parse: parseContact };
/** Version 2 split the old single "fullName" field into name; version 3 renamed "tel" to phone. */
const v3: RecordsOptions<Contact> = {
  parse: parseContact,
  version: 3,
  migrate(stored, from) {
    const next = { ...stored };
    if (from < 2) next.name = stored.fullName;
    if (from < 3) next.phone = stored.tel;
    return next;
  },
};

const seed: Contact[] = [
  { id: "c_demo1", name: "Công ty Mẫu", phone: "0901", sample: true },
  { id: "c_demo2", name: "Chị Hoa (mẫu)", phone: "0902", sample: true },
];

afterEach(async () => {
  await flushEncryptedSave().catch(() => undefined);
  resetEncryptedStateCache();
  setHostBridgeForTests(undefined);
});

function startHost(map: Record<string, unknown>, holdStatus = false): { bridge: FakeBridge; answer: () => void } {
  const bridge = new FakeBridge();
  withEncryptedHost(bridge, map);
  let answer = () => undefined as void;
  if (holdStatus) {
    bridge.handle("enc_status", () => new Promise((resolve) => (answer = () => resolve({ encrypted: true, unlocked: true }))));
  }
  setHostBridgeForTests(bridge);
  return { bridge, answer: () => answer() };
}

async function stored(key: string): Promise<unknown> {
  await flushEncryptedSave();
  return (await exportAll())[key];
}

describe("reading stored records", () => {
  it.each<[string, unknown, RecordsOptions<Contact>, Contact[]]>([
    ["a bare list", [{ id: "c_1", name: "Lan", phone: "1" }], v1, [{ id: "c_1", name: "Lan", phone: "1" }]],
    ["a missing field repaired", [{ id: "c_1", name: "Lan" }], v1, [{ id: "c_1", name: "Lan", phone: "" }]],
    [
      "records without a text id, non-objects and failed parses dropped",
      [null, 7, "c_x", [], { name: "no id" }, { id: 5, name: "number id" }, { id: "", name: "empty id" }, { id: "c_2", name: "" }, { id: "c_3", name: "Minh" }],
      v1,
      [{ id: "c_3", name: "Minh", phone: "" }],
    ],
    [
      "a second record with the same id dropped",
      [{ id: "c_1", name: "First" }, { id: "c_1", name: "Second" }],
      v1,
      [{ id: "c_1", name: "First", phone: "" }],
    ],
    ["an object that is not a versioned list", { c_1: { id: "c_1", name: "Lan" } }, v1, []],
    ["text", "broken", v1, []],
    ["a version that is not a whole number above 0", { version: 0, records: [{ id: "c_1", name: "Lan" }] }, v3, []],
    ["a version-1 list read by version 3 is migrated twice", [{ id: "c_1", fullName: "Lan", tel: "09" }], v3, [{ id: "c_1", name: "Lan", phone: "09" }]],
    [
      "version 2 read by version 3 is migrated once",
      { version: 2, records: [{ id: "c_1", name: "Lan", tel: "09", fullName: "ignored" }] },
      v3,
      [{ id: "c_1", name: "Lan", phone: "09" }],
    ],
    ["the current version is not migrated", { version: 3, records: [{ id: "c_1", name: "Lan", phone: "7", tel: "x" }] }, v3, [{ id: "c_1", name: "Lan", phone: "7" }]],
    [
      "a migration that answers null or throws drops only that record",
      [{ id: "c_1", fullName: "Lan" }, { id: "c_drop", fullName: "x" }, { id: "c_throw", fullName: "y" }],
      {
        ...v3,
        migrate(record, from) {
          if (record.id === "c_drop") return null;
          if (record.id === "c_throw") throw new Error("unreadable");
          return v3.migrate?.(record, from) ?? null;
        },
      },
      [{ id: "c_1", name: "Lan", phone: "" }],
    ],
    [
      "a parser that keeps the id but changes it is not trusted",
      [{ id: "c_1", name: "Lan" }],
      { parse: (record) => ({ id: "other", name: String(record.name), phone: "" }) },
      [],
    ],
  ])("%s", (_, value, options, expected) => {
    expect(readRecords(value, options)).toEqual(expected);
  });
});

describe("reading a list written again", () => {
  it("parses only the records that are new objects; the others come back as the same records", () => {
    const parsed: string[] = [];
    const parse = parsedOncePerObject((stored) => {
      parsed.push(String(stored.id));
      return parseContact(stored);
    });
    const lan = { id: "c_1", name: "Lan" };
    const nameless = { id: "c_2", name: "" };
    const first = readRecords([lan, nameless, { id: "c_3", name: "Minh" }], { parse });
    // The view's update: c_3 replaced by a new object, the rest written as they were.
    const second = readRecords([lan, nameless, { id: "c_3", name: "Minh Anh" }], { parse });
    expect(parsed).toEqual(["c_1", "c_2", "c_3", "c_3"]);
    expect(second[0]).toBe(first[0]);
    expect(second.map((contact) => contact.name)).toEqual(["Lan", "Minh Anh"]);
  });
});

describe("useRecords", () => {
  it("writes the seed once for a new key, in the versioned shape, and clearing samples is never undone", async () => {
    startHost({});
    const first = renderHook(() => useRecords("crm.contacts", { ...v3, seed }));
    await waitFor(() => expect(first.result.current.loading).toBe(false));
    expect(first.result.current.items).toEqual(seed);
    expect(first.result.current.hasSample).toBe(true);
    expect(await stored("crm.contacts")).toEqual({ version: 3, records: seed });

    act(() => first.result.current.add({ id: "c_real", name: "Anh Tuấn", phone: "0988" }));
    act(() => first.result.current.clearSample());
    expect(first.result.current.items.map((contact) => contact.id)).toEqual(["c_real"]);
    expect(first.result.current.hasSample).toBe(false);
    await waitFor(async () => expect(await stored("crm.contacts")).toEqual({ version: 3, records: [{ id: "c_real", name: "Anh Tuấn", phone: "0988" }] }));
    first.unmount();

    const again = renderHook(() => useRecords("crm.contacts", { ...v3, seed }));
    await waitFor(() => expect(again.result.current.loading).toBe(false));
    expect(again.result.current.items.map((contact) => contact.id)).toEqual(["c_real"]);
  });

  it("shows migrated and repaired records and writes them in the current shape at the next change", async () => {
    startHost({ "crm.contacts": [{ id: "c_1", fullName: "Lan", tel: "09" }, { id: "c_bad" }] });
    const { result } = renderHook(() => useRecords("crm.contacts", v3));
    await waitFor(() => expect(result.current.loading).toBe(false));
    expect(result.current.items).toEqual([{ id: "c_1", name: "Lan", phone: "09" }]);
    act(() => result.current.update("c_1", { phone: "0900" }));
    await waitFor(async () => expect(await stored("crm.contacts")).toEqual({ version: 3, records: [{ id: "c_1", name: "Lan", phone: "0900" }] }));
  });

  it("keeps a version-1 list bare when it writes", async () => {
    startHost({ "notes.items": [{ id: "c_1", name: "Lan", phone: "1" }] });
    const { result } = renderHook(() => useRecords("notes.items", v1));
    await waitFor(() => expect(result.current.loading).toBe(false));
    act(() => result.current.remove("c_1"));
    await waitFor(async () => expect(await stored("notes.items")).toEqual([]));
  });

  it("keeps changes made while the stored list loads, clearing samples among them, and writes them on top", async () => {
    const { bridge, answer } = startHost({ "crm.contacts": { version: 3, records: [...seed, { id: "c_1", name: "Lan", phone: "1" }] } }, true);
    const { result } = renderHook(() => useRecords("crm.contacts", { ...v3, seed }));
    expect(result.current.loading).toBe(true);
    act(() => result.current.add({ id: "c_early", name: "Typed early", phone: "" }));
    act(() => result.current.clearSample());
    expect(result.current.items.map((contact) => contact.id)).toEqual(["c_early"]);
    expect(bridge.argsOf("enc_save")).toEqual([]);

    answer();
    await waitFor(() => expect(result.current.loading).toBe(false));
    const expected = [
      { id: "c_early", name: "Typed early", phone: "" },
      { id: "c_1", name: "Lan", phone: "1" },
    ];
    expect(result.current.items).toEqual(expected);
    expect(result.current.hasSample).toBe(false);
    await waitFor(async () => expect(await stored("crm.contacts")).toEqual({ version: 3, records: expected }));
  });
});
