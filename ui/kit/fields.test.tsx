// The kit's form fields in a form of their own: typing, pasting, leaving a field, submitting.

import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { DateField } from "./DateField";
import { MoneyField } from "./MoneyField";
import { Select } from "./Select";
import { TextField } from "./TextField";
import type { FormErrors } from "./useForm";
import { useForm } from "./useForm";

afterEach(cleanup);

type Kind = "in" | "out";
interface Entry extends Record<string, unknown> {
  party: string;
  amount: number | null;
  date: string | null;
  kind: Kind;
}

const start: Entry = { party: "", amount: null, date: "2026-08-24", kind: "in" };

function validate(values: Entry): FormErrors<Entry> {
  const errors: FormErrors<Entry> = {};
  if (values.party.trim() === "") errors.party = "Enter a name.";
  if (values.amount === null) errors.amount = "Enter an amount.";
  if (values.date === null) errors.date = "Enter a date.";
  return errors;
}

let shownForm: ReturnType<typeof useForm<Entry>> | null = null;

function EntryForm({ onSave }: { onSave(values: Entry): void }) {
  const form = useForm<Entry>({ initial: start, validate });
  shownForm = form;
  return (
    <form onSubmit={form.handleSubmit(onSave)}>
      <TextField {...form.field("party")} label="Party" hint="Who paid or was paid" required />
      <MoneyField {...form.field("amount")} label="Amount" />
      <DateField {...form.field("date")} label="Date" formatError="Use DD/MM/YYYY." />
      <Select
        {...form.field("kind")}
        label="Type"
        options={[
          { value: "in", label: "Income" },
          { value: "out", label: "Expense" },
        ]}
      />
      <button type="submit">Save</button>
    </form>
  );
}

const nativeValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;

/** Puts `raw` into the input as a keystroke or paste would, with the caret at `caret`. */
function typeInto(input: HTMLElement, raw: string, caret = raw.length) {
  const element = input as HTMLInputElement;
  element.focus();
  nativeValue.call(element, raw);
  element.setSelectionRange(caret, caret);
  fireEvent.input(element);
}

function mount() {
  const onSave = vi.fn();
  render(<EntryForm onSave={onSave} />);
  return {
    onSave,
    party: screen.getByLabelText(/Party/) as HTMLInputElement,
    amount: screen.getByLabelText("Amount") as HTMLInputElement,
    date: screen.getByLabelText("Date") as HTMLInputElement,
    kind: screen.getByLabelText("Type") as HTMLSelectElement,
    save: screen.getByRole("button", { name: "Save" }),
  };
}

describe("the money field", () => {
  it.each([
    ["1250000", 1_250_000, "1,250,000"],
    ["1.250.000 ₫", 1_250_000, "1,250,000"],
    ["1,250,000", 1_250_000, "1,250,000"],
    ["0042", 42, "42"],
    ["", null, ""],
  ])("takes %j as %j and shows %j", (raw, value, shown) => {
    const { amount } = mount();
    typeInto(amount, raw);
    expect(amount.value).toBe(shown);
    expect(shownForm?.values.amount).toBe(value);
  });

  it("refuses a letter, and text beyond the largest exact amount, keeping what it had", () => {
    const { amount } = mount();
    typeInto(amount, "1250000");
    typeInto(amount, "1,25x0,000", 5);
    expect([amount.value, shownForm?.values.amount]).toEqual(["1,250,000", 1_250_000]);
    typeInto(amount, "91,250,000,000,000,000,000");
    expect([amount.value, shownForm?.values.amount]).toEqual(["1,250,000", 1_250_000]);
  });

  it("says why text beyond the largest exact amount was refused, until the next accepted change", () => {
    function Refusing() {
      const form = useForm<{ amount: number | null }>({ initial: { amount: 5 } });
      return <MoneyField {...form.field("amount")} label="Total" tooLargeError="Too large to keep exactly." />;
    }
    render(<Refusing />);
    const total = screen.getByLabelText("Total");
    expect(screen.queryByText("Too large to keep exactly.")).toBeNull();
    typeInto(total, "99999999999999999");
    expect(screen.getByText("Too large to keep exactly.")).toBeTruthy();
    expect(total.getAttribute("aria-invalid")).toBe("true");
    expect((total as HTMLInputElement).value).toBe("5");
    typeInto(total, "57");
    expect(screen.queryByText("Too large to keep exactly.")).toBeNull();
    expect((total as HTMLInputElement).value).toBe("57");
  });

  it("keeps the caret after the digit just typed when the grouping moves", () => {
    const { amount } = mount();
    typeInto(amount, "125000");
    expect(amount.value).toBe("125,000");
    // A 9 typed after the "1": "1925,000" becomes "1,925,000", the caret after the 9.
    typeInto(amount, "1925,000", 2);
    expect(amount.value).toBe("1,925,000");
    expect(amount.selectionStart).toBe(3);
  });

  it("Backspace just after a separator removes the digit before it", () => {
    const { amount } = mount();
    typeInto(amount, "1250000");
    amount.setSelectionRange(2, 2);
    fireEvent.keyDown(amount, { key: "Backspace" });
    expect(amount.selectionStart).toBe(1);
  });
});

describe("the date field", () => {
  it.each([
    ["29/02/2024", "2024-02-29", null],
    ["1/3/2026", "2026-03-01", null],
    ["24.08.2026", "2026-08-24", null],
    ["24-08-2026", "2026-08-24", null],
    ["2x4/08/2026", "2026-08-24", null],
    ["29/02/2025", null, "Use DD/MM/YYYY."],
    ["31/04/2026", null, "Use DD/MM/YYYY."],
    ["24/08", null, "Use DD/MM/YYYY."],
    ["", null, "Enter a date."],
  ])("typed %j gives %j, and once left shows %j", (typed, iso, message) => {
    const { date } = mount();
    typeInto(date, typed);
    expect(shownForm?.values.date).toBe(iso);
    fireEvent.blur(date);
    if (message === null) {
      expect(date.getAttribute("aria-invalid")).toBeNull();
      return;
    }
    expect(date.getAttribute("aria-invalid")).toBe("true");
    const described = document.getElementById(date.getAttribute("aria-describedby") ?? "");
    expect(described?.textContent).toBe(message);
  });

  it("starts from the form's ISO date and follows a reset", () => {
    const { date } = mount();
    expect(date.value).toBe("24/08/2026");
    typeInto(date, "01/01/2027");
    act(() => shownForm?.reset({ ...start, date: "2025-12-31" }));
    expect(date.value).toBe("31/12/2025");
    act(() => shownForm?.reset({ ...start, date: null }));
    expect(date.value).toBe("");
  });
});

describe("a form of kit fields", () => {
  it("names each control by its label, describes it by its hint and marks the required one", () => {
    const { party } = mount();
    expect(party.getAttribute("aria-required")).toBe("true");
    expect(document.getElementById(party.getAttribute("aria-describedby") ?? "")?.textContent).toBe("Who paid or was paid");
  });

  it("shows a field's message only once it was left, and drops it when the value is fixed", () => {
    const { party } = mount();
    expect(screen.queryByText("Enter a name.")).toBeNull();
    fireEvent.blur(party);
    expect(screen.getByText("Enter a name.")).toBeTruthy();
    expect(party.getAttribute("aria-invalid")).toBe("true");
    typeInto(party, "Cà phê Mộc");
    expect(screen.queryByText("Enter a name.")).toBeNull();
    // A message of a field not left yet stays hidden.
    expect(screen.queryByText("Enter an amount.")).toBeNull();
  });

  it("on submit shows every message, saves nothing and moves the focus to the first field in error", () => {
    const { onSave, party, save } = mount();
    fireEvent.click(save);
    expect(onSave).not.toHaveBeenCalled();
    expect(screen.getByText("Enter a name.")).toBeTruthy();
    expect(screen.getByText("Enter an amount.")).toBeTruthy();
    expect(document.activeElement).toBe(party);
  });

  it("a half-typed date stops the submit even though the form itself has nothing against it", () => {
    const { onSave, party, amount, date, save } = mount();
    typeInto(party, "Mai");
    typeInto(amount, "50000");
    typeInto(date, "31/02/2026");
    fireEvent.click(save);
    expect(onSave).not.toHaveBeenCalled();
    expect(document.activeElement).toBe(date);
    expect(screen.getByText("Use DD/MM/YYYY.")).toBeTruthy();
  });

  it("submits the typed values, is dirty until a reset", () => {
    const { onSave, party, amount, kind, save } = mount();
    expect(shownForm?.dirty).toBe(false);
    typeInto(party, "Mai");
    typeInto(amount, "2.500.000");
    fireEvent.change(kind, { target: { value: "out" } });
    expect(shownForm?.dirty).toBe(true);
    fireEvent.click(save);
    expect(onSave).toHaveBeenCalledWith({ party: "Mai", amount: 2_500_000, date: "2026-08-24", kind: "out" });
    act(() => shownForm?.reset());
    expect([shownForm?.dirty, party.value, amount.value]).toEqual([false, "", ""]);
  });
});

describe("a field whose label is not drawn", () => {
  it.each([
    ["a text label names the input itself", "Your name", "Your name", 0],
    ["any other label stays in a hidden label element", <b key="b">Your name</b>, null, 1],
  ])("%s", (_case, label, ariaLabel, hiddenLabels) => {
    render(<TextField label={label} hideLabel value="" onChange={() => {}} />);
    const input = screen.getByLabelText("Your name");
    expect(input.getAttribute("aria-label")).toBe(ariaLabel);
    expect(document.querySelectorAll("label.kit-field__label--hidden")).toHaveLength(hiddenLabels);
  });
});
