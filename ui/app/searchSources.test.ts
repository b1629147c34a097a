// Each view's records through the real search service and the data layer: a stored record is
// found by a word of its name (typed without tone marks) and of its deeper text, opens in its own
// view, and a write sends the index only the record that was added, edited or deleted.

import { afterEach, describe, expect, it } from "vitest";
import { saveValue } from "../data/workData";
import type { IndexPort } from "../search/indexPort";
import { pagePort } from "../search/indexPort";
import type { IndexRequest } from "../search/protocol";
import type { SearchHit } from "../search/types";
import { accountingModule } from "../views/accounting/module";
import { crmModule } from "../views/crm/module";
import { emailModule } from "../views/email/module";
import { marketingModule } from "../views/marketing/module";
import { notesModule } from "../views/notes/module";
import { translateModule } from "../views/translate/module";
import type { ModuleDescriptor } from "../shell/moduleTypes";
import { SearchService } from "../shell/search/searchService";

type Stored = Record<string, unknown>;

interface Case {
  module: ModuleDescriptor;
  kind: string;
  key: string;
  /** A stored record named `name` whose deeper text (a body, a timeline, a line) holds `deep`. */
  make(id: string, name: string, deep: string, at: number): Stored;
  /** The record with another name. */
  rename(record: Stored, name: string): Stored;
  /** Records without a time of their own keep the order they are stored in. */
  untimed?: true;
}

const DAY = 86_400_000;
const dayText = (at: number) => new Date(at).toISOString().slice(0, 10).split("-").reverse().join("/");

const cases: Case[] = [
  {
    module: notesModule,
    kind: "notes.items",
    key: "notes.items",
    make: (id, name, deep, at) => ({ id, title: name, body: `Họp nhóm: ${deep}`, updatedAt: at }),
    rename: (record, name) => ({ ...record, title: name }),
  },
  {
    module: translateModule,
    kind: "translate.history",
    key: "translate.history",
    make: (id, name, deep, at) => ({ id, source: "Auto-detect", target: "English", input: name, output: deep, tokens: 12, createdAt: at }),
    rename: (record, name) => ({ ...record, input: name }),
  },
  {
    module: crmModule,
    kind: "crm.contacts",
    key: "crm.contacts",
    make: (id, name, deep, at) => ({
      id,
      name,
      co: "Công ty Bình An",
      deal: "nego",
      tags: ["VIP"],
      createdAt: "08/2026",
      timeline: [{ id: `${id}-t`, kind: "call", title: "Call", date: dayText(at), text: deep }],
    }),
    rename: (record, name) => ({ ...record, name }),
  },
  {
    module: accountingModule,
    kind: "accounting.tx",
    key: "accounting.tx",
    make: (id, name, deep, at) => ({ id, date: dayText(at), party: name, kind: "in", amount: 1_500_000, category: "Sales revenue", taxRate: 10, status: "ok", note: deep }),
    rename: (record, name) => ({ ...record, party: name }),
  },
  {
    module: accountingModule,
    kind: "accounting.invoices",
    key: "accounting.invoices",
    make: (id, name, deep, at) => ({
      id,
      createdAt: at,
      type: "invoice",
      code: `INV-${id}`,
      customer: name,
      customerInfo: "Quận 1",
      date: dayText(at),
      items: [{ id: `${id}-1`, desc: deep, qty: 2, price: 45_000 }],
      vatRate: 10,
      note: "",
    }),
    rename: (record, name) => ({ ...record, customer: name }),
  },
  {
    module: emailModule,
    kind: "email.messages",
    key: "email.messages",
    make: (id, name, deep) => ({ id, folder: "inbox", from: "Lan Phạm", addr: "lan@example.vn", avatar: "LP", time: "09:05", when: ["", ""], subj: name, snip: deep, body: deep, read: false }),
    rename: (record, name) => ({ ...record, subj: name }),
    untimed: true,
  },
  {
    module: marketingModule,
    kind: "marketing.outputs",
    key: "marketing.outputs",
    make: (id, name, deep, at) => ({ id, title: name, tpl: "Facebook Post", channel: "Facebook", length: "Short", tone: "Friendly", lang: "Vietnamese", content: deep, tokens: 300, st: "dft", stLabel: "Draft", when: "today 09:05", createdAt: at }),
    rename: (record, name) => ({ ...record, title: name }),
  },
];

const NOW = Date.UTC(2026, 7, 24);

/** A page-side index whose messages are kept. */
function countingPort(): { port: IndexPort; sent: IndexRequest[] } {
  const inner = pagePort();
  const sent: IndexRequest[] = [];
  return { sent, port: { ...inner, post: (request) => (sent.push(request), inner.post(request)) } };
}

async function hits(service: SearchService, text: string): Promise<SearchHit[]> {
  await service.settled();
  const answer = await service.search(text, 20);
  return (answer?.groups ?? []).flatMap((group) => group.hits);
}

let service: SearchService | null = null;
afterEach(() => {
  service?.stop();
  service = null;
  localStorage.clear();
});

async function started(sources: ModuleDescriptor["search"], stored: Readonly<Record<string, unknown>>): Promise<{ service: SearchService; sent: IndexRequest[] }> {
  for (const [key, value] of Object.entries(stored)) localStorage.setItem(`korvane:${key}`, JSON.stringify(value));
  const counting = countingPort();
  service = new SearchService(counting.port, sources ?? []);
  service.start();
  await service.settled();
  return { service, sent: counting.sent };
}

describe.each(cases)("$kind in the search", (c) => {
  const source = c.module.search?.find((candidate) => candidate.kind === c.kind);

  it("is lent by its view, with a heading in its dictionary in both languages", () => {
    expect(source?.key).toBe(c.key);
    const dictionary = c.module.dictionary;
    expect(dictionary?.en[source?.labelKey ?? ""]).toBe(source?.label);
    expect(dictionary?.vi[source?.labelKey ?? ""]).toMatch(/\S/);
  });

  it("finds a record by its name without tone marks and by its deeper text, and opens it in its view", async () => {
    const older = c.make("r1", "Hóa đơn Minh Long", "giao hàng thứ Bảy", NOW - 3 * DAY);
    const newer = c.make("r2", "Hóa đơn Phương Nam", "Bảng giá cà phê", NOW);
    const { service } = await started([source!], { [c.key]: [older, newer] });
    const byName = await hits(service, "hoa don");
    const order = c.untimed === true ? ["r1", "r2"] : ["r2", "r1"];
    expect(byName.map((hit) => [hit.kind, hit.id, hit.rank])).toEqual(order.map((id) => [c.kind, id, 0]));
    expect(byName.find((hit) => hit.id === "r2")?.target).toEqual({ view: c.module.id, recordId: "r2" });
    expect(byName[0]?.titleMarks.length).toBe(2);

    const deep = await hits(service, "giao hang");
    expect(deep.map((hit) => hit.id)).toEqual(["r1"]);
    expect(deep[0]?.rank).toBeGreaterThan(0);
    const { snippet, snippetMarks } = deep[0]!;
    expect(snippetMarks.map(([from, to]) => snippet.slice(from, to))).toEqual(["giao", "hàng"]);
  });

  it("sends the index only the record added, edited or deleted", async () => {
    const first = c.make("r1", "Minh Long", "giao hàng", NOW - DAY);
    const second = c.make("r2", "Phương Nam", "bảng giá", NOW);
    const { service, sent } = await started([source!], { [c.key]: [first, second] });
    const puts = () => sent.flatMap((request) => (request.type === "put" ? request.entries.map((entry) => entry.id) : []));
    const removes = () => sent.flatMap((request) => (request.type === "remove" ? request.ids : []));
    expect(puts()).toEqual(["r1", "r2"]);

    sent.length = 0;
    const added = c.make("r3", "Sen Vàng", "thực đơn", NOW + DAY);
    await saveValue(c.key, [added, first, second]);
    expect((await hits(service, "sen vang")).map((hit) => hit.id)).toEqual(["r3"]);
    expect(puts()).toEqual(["r3"]);

    sent.length = 0;
    await saveValue(c.key, [added, c.rename(first, "Tân Á"), second]);
    expect((await hits(service, "tan a")).map((hit) => hit.id)).toEqual(["r1"]);
    expect(await hits(service, "minh long")).toEqual([]);
    expect(puts()).toEqual(["r1"]);

    sent.length = 0;
    await saveValue(c.key, [added, second]);
    expect(await hits(service, "tan")).toEqual([]);
    expect(puts()).toEqual([]);
    expect(removes()).toEqual(["r1"]);
  });
});

describe.each([
  { module: notesModule, kind: "notes.items", words: "welcome", id: "note_seed_welcome" },
  { module: crmModule, kind: "crm.contacts", words: "hoang lan", id: "c_seed_hl" },
  { module: emailModule, kind: "email.messages", words: "payables reconciliation", id: "seed-1" },
  { module: marketingModule, kind: "marketing.outputs", words: "peach orange", id: "mk_seed_1" },
])("the samples of $kind", ({ module, kind, words, id }) => {
  it("are found before the view has been opened, and its first write of them changes nothing", async () => {
    const source = module.search?.find((candidate) => candidate.kind === kind);
    const { service, sent } = await started([source!], {});
    expect((await hits(service, words)).map((hit) => [hit.id, hit.target])).toEqual([[id, { view: module.id, recordId: id }]]);
    const samples = source!.records(undefined);

    // Opened, the view writes its samples: they are the records already found.
    sent.length = 0;
    await saveValue(source!.key!, structuredClone(samples));
    await service.settled();
    expect(sent).toEqual([]);
    // Deleted by the user, they are not brought back.
    await saveValue(source!.key!, []);
    expect(await hits(service, words)).toEqual([]);
  });
});

describe("across the views", () => {
  it("puts names before details before body text, and the groups in the order of their best record", async () => {
    const contact = cases[2]!;
    const note = cases[0]!;
    const tx = cases[3]!;
    const { service } = await started(
      [...(crmModule.search ?? []), ...(notesModule.search ?? []), ...(accountingModule.search ?? [])],
      {
        [note.key]: [note.make("n1", "Kế hoạch tuần", "gọi Minh Long về báo giá", NOW + DAY)],
        [tx.key]: [tx.make("t1", "An Phú", "trả Minh Long", NOW)],
        [contact.key]: [contact.make("c1", "Minh Long", "đã gửi mẫu", NOW - 9 * DAY)],
      },
    );
    await service.settled();
    const answer = await service.search("minh long", 5);
    expect(answer?.groups.map((group) => [group.kind, group.hits.map((hit) => hit.rank)])).toEqual([
      ["crm.contacts", [0]],
      ["accounting.tx", [1]],
      ["notes.items", [2]],
    ]);
  });
});
