import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ToastDetail } from "../../data/events";
import { TOAST_EVENT } from "../../data/events";
import { getSetting } from "../../data/settings";
import { loadValue, saveValue } from "../../data/workData";
import { useCleanShellTests } from "../../shell/testSupport";
import { askByHand, pendingAsks, settleView } from "../../test/fakeAskAi";
import type { Contact, Task } from "./model/types";
import { sampleContacts } from "./model/sample";
import { renderCrm } from "./test/renderCrm";
import { ToastHost } from "../../shell/toast/ToastHost";
import { saveExport } from "../../export/save";

vi.mock("../../cloud/askAi", async (original) => ({
  ...(await original<typeof import("../../cloud/askAi")>()),
  askAiStream: vi.fn((...args: Parameters<typeof askByHand>) => askByHand(...args)),
}));

vi.mock("../../export/save", async (original) => ({
  ...(await original<typeof import("../../export/save")>()),
  saveExport: vi.fn(async () => ({ status: "saved", path: "/home/an/contacts.csv" })),
}));

useCleanShellTests();
let toasts: ToastDetail[] = [];
const onToast = (event: Event) => toasts.push((event as CustomEvent<ToastDetail>).detail);
beforeEach(() => {
  pendingAsks.length = 0;
  toasts = [];
  window.addEventListener(TOAST_EVENT, onToast);
});
afterEach(() => window.removeEventListener(TOAST_EVENT, onToast));

const storedContacts = () => loadValue<Contact[]>("crm.contacts", []);
const storedTasks = () => loadValue<Task[]>("crm.tasks", []);
const detailName = () => document.querySelector(".crm-head__name")?.textContent;
const listedNames = () => Array.from(document.querySelectorAll(".crm-row__name")).map((row) => row.textContent);

describe("the contact list", () => {
  it("seeds the sample data once and shows the first contact", async () => {
    await renderCrm();
    expect((await storedContacts()).map((c) => c.id)).toHaveLength(9);
    expect((await storedTasks()).map((t) => t.id)).toEqual(["t_seed_1", "t_seed_2", "t_seed_3"]);
    expect(detailName()).toBe("Nguyễn Hoàng Lan");
    expect(screen.getByTestId("crm-count").textContent).toBe("9/9");
  });

  it("searches without tone marks, đ as d, and keeps the shown contact when it is filtered out", async () => {
    await renderCrm();
    fireEvent.change(screen.getByRole("searchbox", { name: "Search name, company…" }), { target: { value: "dang" } });
    await settleView();
    expect(listedNames()).toEqual(["Đặng Bảo Ngọc"]);
    expect(detailName()).toBe("Nguyễn Hoàng Lan");
    expect(screen.getByTestId("crm-count").textContent).toBe("1/9");
  });

  it("combines chips as the pipeline reads them, and keeps them in the view's preferences", async () => {
    await renderCrm();
    fireEvent.click(document.querySelector("[data-chip=new]")!);
    fireEvent.click(document.querySelector("[data-chip=prio]")!);
    await settleView();
    expect(listedNames()).toEqual(["Ngô Thị Nhật Thu"]);
    fireEvent.click(document.querySelector("[data-chip=all]")!);
    await settleView();
    expect(listedNames()).toHaveLength(9);
    fireEvent.click(document.querySelector("[data-chip=won]")!);
    await settleView();
    expect(await getSetting("crm.viewPrefs", null)).toMatchObject({ activeFilters: ["won"] });
  });

  it("moves the selection with the arrow keys", async () => {
    await renderCrm();
    const grid = screen.getByRole("grid", { name: "Contact list" });
    fireEvent.keyDown(grid, { key: "ArrowDown" });
    fireEvent.keyDown(grid, { key: "ArrowDown" });
    await settleView();
    expect(detailName()).toBe("Trần Thanh Tâm");
  });
});

describe("the contact form", () => {
  it("keeps an unsaved new contact as a draft, saves it first in the list and selects it", async () => {
    await renderCrm();
    fireEvent.click(screen.getByRole("button", { name: "Add contact" }));
    await settleView();
    const dialog = screen.getByTestId("crm-contact-form");
    fireEvent.change(within(dialog).getByRole("textbox", { name: /Full name/ }), { target: { value: "  Võ Minh Khôi " } });
    fireEvent.change(within(dialog).getByRole("textbox", { name: "Tags (comma-separated)" }), { target: { value: "VIP, , Sỉ" } });
    fireEvent.click(within(dialog).getByRole("radio", { name: "Won" }));
    await act(() => new Promise((done) => setTimeout(done, 450)));
    expect(await getSetting("crm.draft.contactForm", null)).toMatchObject({ name: "  Võ Minh Khôi ", stage: "Won" });
    fireEvent.click(within(dialog).getByRole("button", { name: "Save contact" }));
    await settleView();
    const [first] = await storedContacts();
    expect(first).toMatchObject({ name: "Võ Minh Khôi", init: "MK", deal: "won", tags: ["VIP", "Sỉ"], source: "Website / Landing" });
    expect(detailName()).toBe("Võ Minh Khôi");
    expect(await getSetting("crm.draft.contactForm", null)).toMatchObject({ name: "" });
  });

  it("edits the fields without touching initials or timeline", async () => {
    await renderCrm();
    fireEvent.click(screen.getByRole("button", { name: "Edit" }));
    await settleView();
    const dialog = screen.getByTestId("crm-contact-form");
    fireEvent.change(within(dialog).getByRole("textbox", { name: /Full name/ }), { target: { value: "Lan Nguyễn" } });
    fireEvent.change(within(dialog).getByRole("textbox", { name: "Email" }), { target: { value: "" } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Save changes" }));
    await settleView();
    const [first] = await storedContacts();
    expect(first).toMatchObject({ id: "c_seed_hl", name: "Lan Nguyễn", init: "HL" });
    expect(first.email).toBeUndefined();
    expect(first.timeline).toHaveLength(4);
  });
});

describe("deleting a contact", () => {
  it("takes its tasks with it, and Undo brings both back in place", async () => {
    await renderCrm();
    fireEvent.click(screen.getByRole("button", { name: "Delete" }));
    await settleView();
    expect((await storedContacts()).map((c) => c.id)).not.toContain("c_seed_hl");
    expect(await storedTasks()).toEqual([]);
    const toast = toasts.at(-1);
    expect(toast).toMatchObject({ title: "Contact deleted", body: "Nguyễn Hoàng Lan and 3 tasks" });
    act(() => toast?.action?.run());
    await settleView();
    expect((await storedContacts()).map((c) => c.id)).toEqual(sampleContacts().map((c) => c.id));
    expect((await storedTasks()).map((t) => t.id)).toEqual(["t_seed_1", "t_seed_2", "t_seed_3"]);
  });

  it("clearing the sample data keeps the user's contacts and their tasks", async () => {
    const mine: Contact = { ...sampleContacts()[1], id: "c_mine", sample: undefined, name: "Mine" };
    await saveValue("crm.contacts", [mine, ...sampleContacts()]);
    await saveValue("crm.tasks", [{ id: "t_mine", contactId: "c_mine", name: "call", kind: "call", metaText: "Call", done: false }]);
    await renderCrm();
    fireEvent.click(screen.getByRole("button", { name: "Clear sample data" }));
    await settleView();
    expect((await storedContacts()).map((c) => c.id)).toEqual(["c_mine"]);
    expect((await storedTasks()).map((t) => t.id)).toEqual(["t_mine"]);
  });
});

describe("the board", () => {
  it("moves a card to the next stage with Ctrl+→ and back with Ctrl+←, the focus following it", async () => {
    await renderCrm();
    fireEvent.click(screen.getByRole("tab", { name: "Board" }));
    await settleView();
    const card = () => document.querySelector<HTMLElement>("[data-card=c_seed_tt]")!;
    expect(card().closest("[data-stage]")?.getAttribute("data-stage")).toBe("new");
    card().focus();
    fireEvent.keyDown(card(), { key: "ArrowRight", ctrlKey: true });
    await settleView();
    await act(() => new Promise((done) => requestAnimationFrame(() => done(undefined))));
    expect(card().closest("[data-stage]")?.getAttribute("data-stage")).toBe("nego");
    expect((await storedContacts()).find((c) => c.id === "c_seed_tt")?.deal).toBe("nego");
    expect(document.activeElement).toBe(card());
    fireEvent.keyDown(card(), { key: "ArrowLeft", ctrlKey: true });
    await settleView();
    expect((await storedContacts()).find((c) => c.id === "c_seed_tt")?.deal).toBe("new");
    // The first column has no stage before it.
    fireEvent.keyDown(card(), { key: "ArrowLeft", ctrlKey: true });
    await settleView();
    expect((await storedContacts()).find((c) => c.id === "c_seed_tt")?.deal).toBe("new");
  });
});

describe("dragging a card", () => {
  const drop = (stage: string, id: string) => {
    const column = document.querySelector(`.crm-col[data-stage=${stage}]`)!;
    const dataTransfer = { getData: () => id, setData: () => undefined, dropEffect: "", effectAllowed: "" };
    fireEvent.dragOver(column, { dataTransfer });
    fireEvent.drop(column, { dataTransfer });
  };

  it("sets the stage of the column it is dropped on", async () => {
    await renderCrm();
    fireEvent.click(screen.getByRole("tab", { name: "Board" }));
    await settleView();
    drop("won", "c_seed_tt");
    await settleView();
    expect((await storedContacts()).find((c) => c.id === "c_seed_tt")?.deal).toBe("won");
    expect(document.querySelector(".crm-col[data-stage=won] [data-card=c_seed_tt]")).not.toBeNull();
    expect(detailName()).toBe("Trần Thanh Tâm");
  });
});

describe("the assistant", () => {
  it("scores the shown contact, spends what it cost and stores the answer on that contact", async () => {
    const spent: number[] = [];
    await renderCrm(spent);
    fireEvent.click(document.querySelector("[data-action=score]")!);
    await settleView();
    const ask = pendingAsks.at(-1)!;
    expect(ask.request.question).toBe("Score this customer's potential (0-100) and briefly explain 2-3 reasons why.");
    expect(ask.request.context).toMatch(/^Name: Nguyễn Hoàng Lan\nCompany: Lan Chi Mart/);
    await ask.reply("Score: 85/100 — ready to buy", 12_345);
    expect(spent).toEqual([12_345]);
    expect(screen.getByTestId("crm-score").textContent).toBe("85");
    expect(screen.getAllByText("Hot lead").length).toBeGreaterThan(0);
    expect(screen.getByTestId("crm-lead-cost").textContent).toBe("Used ~12k tokens · cloud · zero-retention");
    expect((await storedContacts()).find((c) => c.id === "c_seed_hl")?.aiScore).toBe("Score: 85/100 — ready to buy");
  });

  it("stops every request when another contact is selected, storing nothing on either", async () => {
    await renderCrm();
    fireEvent.click(document.querySelector("[data-action=next]")!);
    await settleView();
    const ask = pendingAsks.at(-1)!;
    fireEvent.keyDown(screen.getByRole("grid", { name: "Contact list" }), { key: "End" });
    await settleView();
    expect(ask.aborted()).toBe(true);
    const stored = await storedContacts();
    expect(stored.filter((c) => c.aiNext !== undefined)).toEqual([]);
  });

  it("shows a failure in the lead block and keeps the stored answer", async () => {
    await saveValue("crm.contacts", [{ ...sampleContacts()[0], aiScore: "Score 40" }]);
    await renderCrm();
    expect(screen.getByTestId("crm-score").textContent).toBe("40");
    fireEvent.click(document.querySelector("[data-action=score]")!);
    await settleView();
    await pendingAsks.at(-1)!.refuse(new Error("Broker error 503 — busy"));
    expect(screen.getAllByText("Broker error 503 — busy").length).toBeGreaterThan(0);
    expect((await storedContacts())[0].aiScore).toBe("Score 40");
  });
});

describe("import", () => {
  const pick = async (content: string) => {
    const input = document.querySelector<HTMLInputElement>("[data-testid=crm-import] input[type=file]")!;
    const file = new File([content], "contacts.csv", { type: "text/csv" });
    Object.defineProperty(input, "files", { configurable: true, value: [file] });
    fireEvent.change(input);
    await settleView();
    await act(() => new Promise((done) => setTimeout(done, 20)));
  };

  it("stores nothing of a file that breaks part-way and says on which line", async () => {
    await renderCrm();
    const before = await storedContacts();
    fireEvent.click(screen.getByRole("button", { name: "Import contacts from CSV" }));
    await pick('Name,Note\nAn,ok\nBình,"never closed\nChi,x\n');
    expect(screen.getByTestId("crm-import-message").textContent).toMatch(/^Line 3: a quoted cell is never closed/);
    expect(await storedContacts()).toEqual(before);
  });

  it("puts the new contacts in front, selects the first and reports counts at one as one", async () => {
    await renderCrm();
    fireEvent.click(screen.getByRole("button", { name: "Import contacts from CSV" }));
    await pick("Họ tên;SĐT;Giai đoạn;Màu\nĐặng Thu Hà;0903 111 222;Đã chốt;xanh\n;0904;;\nLê Văn Bình;0905;Maybe;\n");
    expect(screen.getByTestId("crm-import-message").textContent).toBe(
      "Imported 2 contacts. 1 row skipped (no name). 1 row had an unknown Stage — set to “New lead”. 1 column not recognised and ignored: Màu",
    );
    const stored = await storedContacts();
    expect(stored.slice(0, 2).map((c) => [c.name, c.phone, c.deal])).toEqual([
      ["Đặng Thu Hà", "0903 111 222", "won"],
      ["Lê Văn Bình", "0905", "new"],
    ]);
    expect(stored).toHaveLength(11);
    expect(detailName()).toBe("Đặng Thu Hà");
  });

  it.each([
    ["one contact", "Name,Company\nAn Phạm,ACME\n", "Imported 1 contact.", 10],
    ["only rows without a name", "Name,Stage,Colour\n,Won,red\n  ,Maybe,\n", "No valid contact rows.", 9],
  ])("reports %s as the message says it", async (_case, file, message, count) => {
    await renderCrm();
    fireEvent.click(screen.getByRole("button", { name: "Import contacts from CSV" }));
    await pick(file);
    expect(screen.getByTestId("crm-import-message").textContent).toBe(message);
    expect(await storedContacts()).toHaveLength(count);
  });

  it("refuses a binary file with the read message", async () => {
    await renderCrm();
    fireEvent.click(screen.getByRole("button", { name: "Import contacts from CSV" }));
    await pick("PK\u0003\u0004\u0000\u0000binary");
    expect(within(screen.getByTestId("crm-import")).getByTestId("crm-import-message").textContent).toBe("Couldn't read the file. Please use UTF-8 CSV.");
    expect(await storedContacts()).toHaveLength(9);
  });
});

describe("export", () => {
  it.each([
    ["nothing listed", "zzz", null, "No contacts to export."],
    ["one listed contact", "Lan Chi", "Nguyễn Hoàng Lan", "Exported 1 contact to CSV."],
  ])("with %s says so in a toast", async (_case, search, exported, title) => {
    vi.mocked(saveExport).mockClear();
    await renderCrm();
    fireEvent.change(screen.getByRole("searchbox", { name: "Search name, company…" }), { target: { value: search } });
    await settleView();
    fireEvent.click(screen.getByRole("button", { name: "Export contacts to CSV" }));
    await settleView();
    expect(vi.mocked(saveExport).mock.calls.map(([csv, name]) => [csv.split("\r\n")[1]?.split(",")[0], name])).toEqual(
      exported === null ? [] : [[exported, "contacts.csv"]],
    );
    expect(toasts.map((toast) => toast.title)).toEqual([title]);
  });

  it("shows one toast at a time for 3.2 seconds, a new one starting the time again", async () => {
    await renderCrm();
    render(<ToastHost />);
    fireEvent.change(screen.getByRole("searchbox", { name: "Search name, company…" }), { target: { value: "zzz" } });
    await settleView();
    const shown = () => Array.from(document.querySelectorAll(".toast")).map((toast) => toast.textContent);
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    try {
      fireEvent.click(screen.getByRole("button", { name: "Export contacts to CSV" }));
      act(() => vi.advanceTimersByTime(2000));
      fireEvent.click(screen.getByRole("button", { name: "Export contacts to CSV" }));
      expect(shown()).toEqual(["No contacts to export."]);
      act(() => vi.advanceTimersByTime(3199));
      expect(shown()).toEqual(["No contacts to export."]);
      act(() => vi.advanceTimersByTime(1));
      expect(shown()).toEqual([]);
    } finally {
      vi.useRealTimers();
    }
  });
});
