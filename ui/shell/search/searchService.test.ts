import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { announceStoreLocked } from "../../data/events";
import { saveValue } from "../../data/workData";
import type { IndexPort } from "../../search/indexPort";
import { pagePort } from "../../search/indexPort";
import type { IndexRequest } from "../../search/protocol";
import { searchSource } from "../../search/source";
import { SearchService, WRITES_QUIET_MS } from "./searchService";

interface Note {
  id: string;
  title: string;
  body: string;
  at: number;
}

const notes = searchSource<Note>({
  kind: "notes",
  labelKey: "notes.kind",
  label: "Notes",
  key: "notes.items",
  entry: (note) => ({ id: note.id, title: note.title, fields: [{ text: note.body, rank: 2 }], time: note.at, target: { view: "notes", recordId: note.id } }),
});

const disk = { files: ["Hóa đơn tháng 8.pdf", "Quote Minh Long.docx"] };
const files = searchSource<string>({
  kind: "files",
  labelKey: "files.kind",
  label: "Files",
  settings: ["files.root"],
  load: () => Promise.resolve([...disk.files]),
  entry: (name) => ({ id: name, title: name, fields: [], time: 0, target: { view: "files", recordId: name } }),
});

/** A page-side index whose messages are counted. */
function countingPort(): { port: IndexPort; sent: IndexRequest[] } {
  const inner = pagePort();
  const sent: IndexRequest[] = [];
  return {
    sent,
    port: { ...inner, post: (request) => (sent.push(request), inner.post(request)) },
  };
}

async function ids(service: SearchService, text: string): Promise<string[]> {
  await service.settled();
  const answer = await service.search(text, 50);
  return (answer?.groups ?? []).flatMap((group) => group.hits.map((hit) => `${group.kind}:${hit.id}`)).sort();
}

const stored: Note[] = [
  { id: "n1", title: "Gọi anh Tuấn", body: "về hợp đồng in ấn", at: 1 },
  { id: "n2", title: "VAT return", body: "declare before the 20th", at: 2 },
];

let service: SearchService;
let sent: IndexRequest[];

beforeEach(async () => {
  localStorage.clear();
  localStorage.setItem("korvane:notes.items", JSON.stringify(stored));
  disk.files = ["Hóa đơn tháng 8.pdf", "Quote Minh Long.docx"];
  const counting = countingPort();
  sent = counting.sent;
  service = new SearchService(counting.port, [notes, files]);
  service.start();
  await service.settled();
});

afterEach(() => service.stop());

const putIds = () => sent.flatMap((request) => (request.type === "put" ? request.entries.map((entry) => entry.id) : []));

describe("the search service", () => {
  it("reads the stored records and the loaded ones when it starts", async () => {
    expect(service.indexState).toBe("ready");
    expect(await ids(service, "hop dong")).toEqual(["notes:n1"]);
    expect(await ids(service, "hoa don")).toEqual(["files:Hóa đơn tháng 8.pdf"]);
  });

  it("follows a write of the key: the added and changed records are sent, the removed one dropped", async () => {
    sent.length = 0;
    const [first, second] = stored as [Note, Note];
    await saveValue("notes.items", [{ id: "n3", title: "Báo giá Phương Nam", body: "", at: 3 }, first, { ...second, title: "VAT quý 3" }]);
    expect(await ids(service, "bao gia")).toEqual(["notes:n3"]);
    expect(await ids(service, "quy")).toEqual(["notes:n2"]);
    expect(await ids(service, "return")).toEqual([]);
    expect(putIds()).toEqual(["n3", "n2"]);

    await saveValue("notes.items", [first]);
    expect(await ids(service, "bao")).toEqual([]);
    expect(sent.filter((request) => request.type === "remove")).toEqual([{ type: "remove", kind: "notes", ids: ["n3", "n2"] }]);
  });

  it("reads writes made in a row once they pause, with the last value written", async () => {
    sent.length = 0;
    const [first, second] = stored as [Note, Note];
    for (const body of ["về hợp đồng in ấn, g", "về hợp đồng in ấn, gọ", "về hợp đồng in ấn, gọi lại"]) {
      await saveValue("notes.items", [{ ...first, body }, second]);
      await new Promise((resolve) => setTimeout(resolve, WRITES_QUIET_MS / 4));
    }
    expect(sent).toEqual([]);
    await new Promise((resolve) => setTimeout(resolve, WRITES_QUIET_MS + 100));
    expect(putIds()).toEqual(["n1"]);
    expect(await ids(service, "goi lai")).toEqual(["notes:n1"]);
  });

  it("answers a question asked before the pause with what was just written", async () => {
    const [first, second] = stored as [Note, Note];
    await saveValue("notes.items", [first, { ...second, body: "nộp tờ khai trước ngày 20" }]);
    const answer = await service.search("to khai", 50);
    expect(answer?.groups.flatMap((group) => group.hits.map((hit) => hit.id))).toEqual(["n2"]);
  });

  it("ignores writes of keys no source reads", async () => {
    sent.length = 0;
    await saveValue("crm.contacts", [{ id: "c1", name: "Hóa" }]);
    await service.settled();
    expect(sent).toEqual([]);
  });

  it("reads loaded records again when asked and when their setting changes", async () => {
    disk.files = ["Quote Minh Long.docx", "Hợp đồng thuê.pdf"];
    service.refreshLoaded();
    expect(await ids(service, "hop")).toEqual(["files:Hợp đồng thuê.pdf", "notes:n1"]);
    expect(await ids(service, "hoa don")).toEqual([]);

    disk.files = ["Bảng lương.xlsx"];
    window.dispatchEvent(new CustomEvent("korvane:setting", { detail: { key: "files.root" } }));
    expect(await ids(service, "bang luong")).toEqual(["files:Bảng lương.xlsx"]);
  });

  it("answers only the newest of questions asked while one is under way", async () => {
    const first = service.search("vat");
    const skipped = service.search("va");
    const last = service.search("goi");
    expect(await skipped).toBeNull();
    expect((await first)?.text).toBe("vat");
    expect((await last)?.groups.flatMap((group) => group.hits.map((hit) => hit.id))).toEqual(["n1"]);
  });

  it("empties the index and finds nothing once the data turns out locked", async () => {
    announceStoreLocked();
    expect(service.indexState).toBe("locked");
    expect(await ids(service, "vat")).toEqual([]);
    expect(sent.at(-1)).toEqual({ type: "clear" });
    await saveValue("notes.items", stored);
    await service.settled();
    expect(sent.at(-1)).toEqual({ type: "clear" });
  });
});

describe("answers kept for the keystrokes to come", () => {
  /** The answer the worker made ahead for `text`, once it has come. */
  const preparedFor = (text: string, perKind = 5) =>
    vi.waitFor(() => {
      const found = service.preparedAnswer(text, perKind);
      if (found === null) throw new Error(`nothing prepared for ${text}`);
      return found;
    });

  it("holds the worker's answer to the text with one more character, as the question then gets it", async () => {
    await service.search("h");
    const ahead = await preparedFor("hợ");
    expect(ahead.text).toBe("hợ");
    expect(ahead.groups.flatMap((group) => group.hits.map((hit) => hit.id)).sort()).toEqual(["Hóa đơn tháng 8.pdf", "n1"]);
    expect(await service.search("hợ")).toEqual(ahead);
  });

  it("holds an answer for every text of the same words, and only for the number of records asked", async () => {
    const asked = await service.search("hoa don");
    expect(service.preparedAnswer("Hóa  đơn ")).toEqual({ ...asked, text: "Hóa  đơn " });
    expect(service.preparedAnswer("hoa don", 50)).toBeNull();
    expect(service.preparedAnswer("hoa do")).toBeNull();
  });

  it("drops them when the index changes, and holds none while a write waits to be read", async () => {
    await service.search("h");
    await preparedFor("ho");
    const [first, second] = stored as [Note, Note];
    await saveValue("notes.items", [first, second, { id: "n3", title: "Hợp tác", body: "", at: 3 }]);
    // Written, not yet read into the index: what was made before would miss the new note.
    expect(service.preparedAnswer("ho")).toBeNull();
    // Read for a question, not yet sent to the index.
    const asked = service.search("ho");
    expect(service.preparedAnswer("ho")).toBeNull();
    const found = ["Hóa đơn tháng 8.pdf", "n1", "n3"];
    expect((await asked)?.groups.flatMap((group) => group.hits.map((hit) => hit.id)).sort()).toEqual(found);
    // The answer asked since the change is kept.
    expect(service.preparedAnswer("ho")).toEqual(await asked);
    await service.search("h");
    const ahead = await preparedFor("ho");
    expect(ahead.groups.flatMap((group) => group.hits.map((hit) => hit.id)).sort()).toEqual(found);
  });

  it("holds none once the data is locked", async () => {
    await service.search("h");
    await preparedFor("ho");
    announceStoreLocked();
    expect(service.preparedAnswer("ho")).toBeNull();
    expect(service.preparedAnswer("h")).toBeNull();
  });
});
