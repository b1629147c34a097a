import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { getSetting, setSetting } from "../../data/settings";
import { loadValue } from "../../data/workData";
import { renderInShell, useCleanShellTests } from "../../shell/testSupport";
import type { TokenWallet } from "../../wallet/tokenWallet";
import { TokenWalletContext } from "../../wallet/tokenWallet";
import { AccountingView } from "./AccountingView";
import type { DocRecord } from "./model/invoices";
import type { Tx } from "./model/ledger";

useCleanShellTests();

// jsdom lays nothing out: the tables' scrollers get a box so that their rows are drawn.
beforeAll(() => {
  Object.defineProperty(HTMLElement.prototype, "clientHeight", { configurable: true, get: () => 400 });
  Object.defineProperty(HTMLElement.prototype, "clientWidth", { configurable: true, get: () => 900 });
});
afterAll(() => {
  delete (HTMLElement.prototype as { clientHeight?: number }).clientHeight;
  delete (HTMLElement.prototype as { clientWidth?: number }).clientWidth;
});

const idle = () => undefined;
const wallet: TokenWallet = { balance: 1000, claimedToday: false, loading: false, offline: false, reward: null, claimDaily: idle, spend: idle, refresh: idle, clearReward: idle };

/** Waits `ms` (a debounce to pass), then lets what that started finish. */
async function settle(ms = 0): Promise<void> {
  for (const wait of [ms, 0, 0]) await act(() => new Promise((done) => setTimeout(done, wait)));
}

async function renderView() {
  renderInShell(
    <TokenWalletContext value={wallet}>
      <AccountingView />
    </TokenWalletContext>,
    "accounting",
  );
  await settle();
}

const kpi = (name: string) => document.querySelector(`[data-kpi=${name}] .accounting-kpi__value`)?.textContent;
const dialog = () => screen.getByRole("dialog");
const field = (name: string) => dialog().querySelector(`[name=${name}]`) as HTMLInputElement;

describe("the Accounting view", () => {
  it("starts with the sample ledger and its figures", async () => {
    await renderView();
    expect(kpi("revenue")).toBe("143,250,000 ₫");
    expect(kpi("profit")).toBe("49,455,000 ₫");
    expect(screen.getByTestId("accounting-tx-count").textContent).toBe("11 documents");
    expect((await loadValue<Tx[]>("accounting.tx", [])).length).toBe(11);
  });

  it("keeps an unsaved new entry as a draft, brings it back, and clears it on save", async () => {
    await renderView();
    fireEvent.click(screen.getByRole("button", { name: "Add transaction" }));
    fireEvent.change(field("party"), { target: { value: "Hai Au Trading" } });
    fireEvent.change(field("amount"), { target: { value: "2.200.000" } });
    fireEvent.click(within(dialog()).getByRole("radio", { name: "Expense entry" }));
    await settle(450);
    const draft = await getSetting<{ form: { party: string; amount: string }; txType: string } | null>("accounting.txForm.draft", null);
    expect(draft?.form.party).toBe("Hai Au Trading");
    expect(draft?.form.amount).toBe("2200000");
    expect(draft?.txType).toBe("out");

    fireEvent.click(within(dialog()).getByRole("button", { name: "Cancel" }));
    fireEvent.click(screen.getByRole("button", { name: "Add transaction" }));
    expect(field("party").value).toBe("Hai Au Trading");
    expect(field("amount").value).toBe("2,200,000");
    expect(within(dialog()).getByRole("radio", { name: "Expense entry" }).getAttribute("aria-checked")).toBe("true");
    expect(within(dialog()).getByTestId("accounting-vat-live").textContent).toContain("200,000 ₫");

    fireEvent.click(within(dialog()).getByRole("button", { name: "Save transaction" }));
    await settle(450);
    expect(kpi("expenses")).toBe("95,995,000 ₫");
    const stored = await loadValue<Tx[]>("accounting.tx", []);
    expect(stored[0]).toMatchObject({ party: "Hai Au Trading", kind: "out", amount: 2_200_000, taxRate: 10 });
    expect(await getSetting("accounting.txForm.draft", "unset")).toBeNull();
  });

  it("refuses to save an unreadable date and says why", async () => {
    await renderView();
    fireEvent.click(screen.getByRole("button", { name: "Add transaction" }));
    fireEvent.change(field("date"), { target: { value: "29/02/2027" } });
    fireEvent.blur(field("date"));
    const save = within(dialog()).getByRole("button", { name: "Save transaction" }) as HTMLButtonElement;
    expect(save.disabled).toBe(true);
    expect(dialog().textContent).toContain("Use the format DD/MM/YYYY — e.g. 24/08/2026.");
    fireEvent.change(field("date"), { target: { value: "29/02/2028" } });
    expect(save.disabled).toBe(false);
  });

  it("stores a date as typed and keeps an unreadable one in the draft", async () => {
    await renderView();
    fireEvent.click(screen.getByRole("button", { name: "Add transaction" }));
    fireEvent.change(field("party"), { target: { value: "Hai Au Trading" } });
    fireEvent.change(field("date"), { target: { value: "31/04/2026" } });
    await settle(450);
    const draft = await getSetting<{ form: { date: string } } | null>("accounting.txForm.draft", null);
    expect(draft?.form.date).toBe("31/04/2026");

    fireEvent.click(within(dialog()).getByRole("button", { name: "Cancel" }));
    fireEvent.click(screen.getByRole("button", { name: "Add transaction" }));
    expect(field("date").value).toBe("31/04/2026");
    // The message stands under the field as soon as the dialog opens, before the field is ever left.
    expect(field("date").getAttribute("aria-invalid")).toBe("true");
    expect(document.getElementById(field("date").getAttribute("aria-describedby") ?? "")?.textContent).toBe("Use the format DD/MM/YYYY — e.g. 24/08/2026.");
    const save = within(dialog()).getByRole("button", { name: "Save transaction" }) as HTMLButtonElement;
    expect(save.disabled).toBe(true);
    expect(save.parentElement?.title).toBe("Use the format DD/MM/YYYY — e.g. 24/08/2026.");

    fireEvent.change(field("date"), { target: { value: "1/2/2026" } });
    fireEvent.click(save);
    await settle();
    const [saved] = await loadValue<Tx[]>("accounting.tx", []);
    expect(saved).toMatchObject({ party: "Hai Au Trading", date: "1/2/2026" });
    expect(screen.getByRole("option", { name: "Month 2/2026" })).toBeTruthy();
  });

  it("says why an invoice with an unreadable date cannot be saved", async () => {
    await renderView();
    fireEvent.click(screen.getByRole("tab", { name: /Invoices & Quotes/ }));
    fireEvent.click(screen.getByRole("button", { name: "Create invoice / quote" }));
    const save = within(dialog()).getByRole("button", { name: "Save" }) as HTMLButtonElement;
    const dateMessage = () => document.getElementById(field("date").getAttribute("aria-describedby") ?? "")?.textContent;
    fireEvent.change(field("date"), { target: { value: "29/02/2027" } });
    expect(save.disabled).toBe(true);
    expect(save.parentElement?.title).toBe("Use the format DD/MM/YYYY — e.g. 24/08/2026.");
    expect(field("date").getAttribute("aria-invalid")).toBe("true");
    expect(dateMessage()).toBe("Use the format DD/MM/YYYY — e.g. 24/08/2026.");
    fireEvent.change(field("date"), { target: { value: "" } });
    expect(save.parentElement?.title).toBe("Enter a date.");
    expect(dateMessage()).toBe("Enter a date.");
    fireEvent.change(field("date"), { target: { value: "5/9/2026" } });
    expect(save.disabled).toBe(false);
    fireEvent.click(save);
    await settle();
    const [doc] = await loadValue<DocRecord[]>("accounting.invoices", []);
    expect(doc?.date).toBe("5/9/2026");
  });

  it.each([
    ["untouched, takes the stored draft", null, "Stored Customer"],
    ["begun, keeps what was typed and makes it the draft", "Typed Customer", "Typed Customer"],
  ])("a new invoice opened before its draft was read, %s", async (_, typed, expected) => {
    await setSetting("accounting.invForm.draft", {
      type: "quote",
      code: "QUO-260828-05",
      customer: "Stored Customer",
      customerInfo: "",
      date: "28/08/2026",
      items: [{ id: "li_1", desc: "Tea", qty: 2, price: 50_000 }],
      vatRate: 8,
      note: "",
    });
    await renderView();
    // The tab's draft is read when the tab first shows; the form opens before that read ends.
    fireEvent.click(screen.getByRole("tab", { name: /Invoices & Quotes/ }));
    fireEvent.click(screen.getByRole("button", { name: "Create invoice / quote" }));
    if (typed !== null) fireEvent.change(field("customer"), { target: { value: typed } });
    await settle();
    expect(field("customer").value).toBe(expected);
    await settle(450);
    const draft = await getSetting<{ customer: string } | null>("accounting.invForm.draft", null);
    expect(draft?.customer).toBe(expected);
    if (typed === null) expect(field("code").value).toBe("QUO-260828-05");
  });

  it("reads invoice quantities and unit prices as whole numbers from their digits and totals them with VAT on top", async () => {
    await renderView();
    fireEvent.click(screen.getByRole("tab", { name: /Invoices & Quotes/ }));
    fireEvent.click(screen.getByRole("button", { name: "Create invoice / quote" }));
    const rows: [string, string, string][] = [
      ["Tea", "3", "1.000.000"],
      ["Cups", "2", "250,000"],
      ["Spoons", "1", "12,5"],
    ];
    rows.forEach(([desc, qty, price], i) => {
      if (i > 0) fireEvent.click(within(dialog()).getByRole("button", { name: "Add row" }));
      fireEvent.change(within(dialog()).getByLabelText(`Row ${i + 1} · Description`), { target: { value: desc } });
      fireEvent.change(within(dialog()).getByLabelText(`Row ${i + 1} · Qty`), { target: { value: qty } });
      fireEvent.change(within(dialog()).getByLabelText(`Row ${i + 1} · Unit price`), { target: { value: price } });
    });
    const amounts = within(dialog()).getAllByTestId("accounting-line-amount").map((cell) => cell.textContent);
    expect(amounts).toEqual(["3,000,000 ₫", "500,000 ₫", "125 ₫"]);
    const total = (name: string) => dialog().querySelector(`[data-total=${name}]`)?.textContent;
    expect([total("subtotal"), total("vat"), total("total")]).toEqual(["3,500,125 ₫", "350,013 ₫", "3,850,138 ₫"]);
    fireEvent.click(within(dialog()).getByRole("button", { name: "Save" }));
    await settle();
    const [doc] = await loadValue<DocRecord[]>("accounting.invoices", []);
    expect(doc?.items.map((item) => [item.qty, item.price])).toEqual([
      [3, 1_000_000],
      [2, 250_000],
      [1, 125],
    ]);
  });

  it("numbers invoices without giving a deleted document's number again", async () => {
    await renderView();
    fireEvent.click(screen.getByRole("tab", { name: /Invoices & Quotes/ }));
    const create = async (customer: string) => {
      fireEvent.click(screen.getByRole("button", { name: "Create invoice / quote" }));
      const code = field("code").value;
      fireEvent.change(field("customer"), { target: { value: customer } });
      fireEvent.click(within(dialog()).getByRole("button", { name: "Save" }));
      await settle();
      return code;
    };
    const first = await create("An Phu");
    expect(first).toMatch(/^INV-\d{6}-01$/);
    const row = document.querySelector(`[data-doc="${first}"]`) as HTMLElement;
    expect(within(row).getAllByRole("button").map((button) => button.textContent)).toEqual(["View", "Edit", "Export HTML", "Export CSV", "Print", "Delete"]);
    fireEvent.click(within(row).getByRole("button", { name: "Delete" }));
    fireEvent.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Delete" }));
    await settle();
    expect(await loadValue<DocRecord[]>("accounting.invoices", [])).toEqual([]);
    const second = await create("Minh Long");
    expect(second).toBe(first.replace(/-01$/, "-02"));
    // Switching a fresh form to a quote gives a quote code; a typed code stays.
    fireEvent.click(screen.getByRole("button", { name: "Create invoice / quote" }));
    fireEvent.click(within(dialog()).getByRole("radio", { name: "Quote" }));
    expect(field("code").value).toMatch(/^QUO-\d{6}-01$/);
    fireEvent.change(field("code"), { target: { value: "HD-7" } });
    fireEvent.click(within(dialog()).getByRole("radio", { name: "Invoice" }));
    expect(field("code").value).toBe("HD-7");
  });
});
