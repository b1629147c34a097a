import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it } from "vitest";
import { announceStoreLocked } from "../../data/events";
import { Dialog } from "../../kit/Dialog";
import { getSetting, setSetting } from "../../data/settings";
import { pagePort } from "../../search/indexPort";
import { searchSource } from "../../search/source";
import type { ModuleDescriptor } from "../moduleTypes";
import { renderInShell, useCleanShellTests } from "../testSupport";
import { useNav } from "../useNav";
import { useNavTarget } from "../useNavTarget";
import { SearchField } from "./SearchField";
import { SearchProvider } from "./SearchProvider";

useCleanShellTests();

interface Note {
  id: string;
  title: string;
  body: string;
}

/** A view that shows what it was opened for. */
function NotesProbe() {
  const [opened, setOpened] = useState("");
  useNavTarget("notes", (target) => setOpened(`${target.action ?? ""}|${target.recordId ?? ""}`));
  return <output data-testid="opened">{opened}</output>;
}

const notesModule: ModuleDescriptor = {
  id: "notes",
  label: "Notes",
  group: "dock",
  icon: "note",
  component: NotesProbe,
  search: [
    searchSource<Note>({
      kind: "notes",
      labelKey: "test.notes.kind",
      label: "Notes",
      key: "notes.items",
      entry: (note) => ({ id: note.id, title: note.title, fields: [{ text: note.body, rank: 2 }], time: 0, target: { view: "notes", recordId: note.id } }),
    }),
  ],
  commands: [{ id: "notes.new", labelKey: "test.notes.new", label: "New note", action: "new" }],
};
const filesModule: ModuleDescriptor = { id: "files", label: "Files", group: "dock", icon: "folder" };
/** An app of the catalog that is off until turned on. */
const contactsModule: ModuleDescriptor = {
  id: "crm",
  label: "CRM",
  group: "dock",
  icon: "people",
  catalog: { nameKey: "test.crm.name", descKey: "test.crm.desc", category: "kinhdoanh", tile: "#000", estTokens: 1, unitKey: "test.crm.unit", searchWords: "" },
  search: [
    searchSource<Note>({
      kind: "contacts",
      labelKey: "test.contacts.kind",
      label: "Contacts",
      key: "crm.contacts",
      entry: (contact) => ({ id: contact.id, title: contact.title, fields: [], time: 0, target: { view: "crm", recordId: contact.id } }),
    }),
  ],
};

function Shell() {
  const { active } = useNav();
  return (
    <>
      <button type="button">before</button>
      <SearchField />
      <output data-testid="active">{active}</output>
      {active === "notes" && <NotesProbe />}
    </>
  );
}

async function renderPalette() {
  localStorage.setItem(
    "korvane:notes.items",
    JSON.stringify([
      { id: "n1", title: "Hóa đơn Minh Long", body: "gửi trước thứ Sáu" },
      { id: "n2", title: "Weekly plan", body: "send the hoa don draft" },
    ]),
  );
  localStorage.setItem("korvane:crm.contacts", JSON.stringify([{ id: "c1", title: "Hóa chất Long An", body: "" }]));
  renderInShell(
    <SearchProvider makePort={pagePort} startDelayMs={0}>
      <Shell />
    </SearchProvider>,
    "files",
    [filesModule, notesModule, contactsModule],
  );
  await act(() => new Promise((done) => setTimeout(done, 20)));
}

function palette() {
  return screen.getByTestId("search-palette");
}

function input() {
  return within(palette()).getByRole("combobox");
}

async function type(text: string) {
  fireEvent.change(input(), { target: { value: text } });
  await waitFor(() => expect(screen.getByRole("listbox").getAttribute("data-query")).toBe(text));
}

const key = (name: string) => fireEvent.keyDown(input(), { key: name });
const selected = () => screen.getByRole("option", { selected: true });

describe("the search palette", () => {
  it("opens on Ctrl+K with the focus in its field, and Escape gives the focus back", async () => {
    await renderPalette();
    const before = screen.getByRole("button", { name: "before" });
    before.focus();
    fireEvent.keyDown(window, { key: "k", ctrlKey: true });
    expect(document.activeElement).toBe(input());
    fireEvent.keyDown(document.activeElement as Element, { key: "Escape" });
    expect(screen.queryByTestId("search-palette")).toBeNull();
    expect(document.activeElement).toBe(before);
  });

  it("stays shut on Ctrl+K over a dialog that only its own buttons close, and opens over one Escape closes", async () => {
    await renderPalette();
    const mustAnswer = render(<Dialog title="Your recovery code">KVN1-AAAA</Dialog>);
    fireEvent.keyDown(window, { key: "k", ctrlKey: true });
    expect(screen.queryByTestId("search-palette")).toBeNull();
    expect(screen.getByRole("dialog", { name: "Your recovery code" })).toBeTruthy();
    mustAnswer.unmount();

    render(<Dialog title="Sign in" onDismiss={() => undefined} />);
    fireEvent.keyDown(window, { key: "k", ctrlKey: true });
    expect(document.activeElement).toBe(input());
  });

  it("finds a record without its tone marks, title matches first, highlighted, and opens the chosen one selected", async () => {
    await renderPalette();
    fireEvent.click(screen.getByRole("button", { name: "Search" }));
    await type("hoa don");
    const group = screen.getByRole("group", { name: "Notes" });
    const options = within(group).getAllByRole("option");
    expect(options.map((option) => option.getAttribute("data-record-id"))).toEqual(["n1", "n2"]);
    expect([...(options[0] as HTMLElement).querySelectorAll("mark")].map((mark) => mark.textContent)).toEqual(["Hóa", "đơn"]);
    expect((options[1] as HTMLElement).textContent).toContain("send the hoa don draft");
    expect(selected().getAttribute("data-record-id")).toBe("n1");
    key("ArrowDown");
    expect(selected().getAttribute("data-record-id")).toBe("n2");
    key("Enter");
    expect(screen.queryByTestId("search-palette")).toBeNull();
    expect(screen.getByTestId("active").textContent).toBe("notes");
    await waitFor(() => expect(screen.getByTestId("opened").textContent).toBe("|n2"));
  });

  it("draws a keystroke answered ahead with the keystroke itself, and another once its answer comes", async () => {
    await renderPalette();
    fireEvent.keyDown(window, { key: "k", ctrlKey: true });
    await type("hoa");
    // The index works out the likely next keystrokes after answering.
    await act(() => new Promise((done) => setTimeout(done, 50)));
    const list = screen.getByRole("listbox");
    fireEvent.change(input(), { target: { value: "Hóa đ" } });
    expect(list.getAttribute("data-query")).toBe("Hóa đ");
    expect(within(screen.getByRole("group", { name: "Notes" })).getAllByRole("option").map((option) => option.getAttribute("data-record-id"))).toEqual(["n1", "n2"]);

    // No word goes on so: the list waits for the index.
    fireEvent.change(input(), { target: { value: "Hóa đx" } });
    expect(list.getAttribute("data-query")).toBe("Hóa đ");
    await waitFor(() => expect(list.getAttribute("data-query")).toBe("Hóa đx"));
    expect(screen.queryByRole("group", { name: "Notes" })).toBeNull();
  });

  it("draws the first key typed with its results, worked out while the field was empty", async () => {
    await renderPalette();
    fireEvent.keyDown(window, { key: "k", ctrlKey: true });
    await act(() => new Promise((done) => setTimeout(done, 50)));
    const list = screen.getByRole("listbox");
    fireEvent.change(input(), { target: { value: "H" } });
    expect(list.getAttribute("data-query")).toBe("H");
    expect(within(screen.getByRole("group", { name: "Notes" })).getAllByRole("option").map((option) => option.getAttribute("data-record-id"))).toEqual(["n1", "n2"]);

    // Emptied again, the field has them worked out anew.
    await type("Hóa chất");
    fireEvent.change(input(), { target: { value: "" } });
    await act(() => new Promise((done) => setTimeout(done, 50)));
    fireEvent.change(input(), { target: { value: "l" } });
    expect(list.getAttribute("data-query")).toBe("l");
    expect(within(screen.getByRole("group", { name: "Notes" })).getAllByRole("option").map((option) => option.getAttribute("data-record-id"))).toEqual(["n1"]);
  });

  it("moves round the list with the arrows", async () => {
    await renderPalette();
    fireEvent.keyDown(window, { key: "k", ctrlKey: true });
    await type("hoa");
    const all = screen.getAllByRole("option").map((option) => option.getAttribute("data-record-id"));
    key("ArrowUp");
    expect(selected().getAttribute("data-record-id")).toBe(all.at(-1));
    key("ArrowDown");
    expect(selected().getAttribute("data-record-id")).toBe(all[0]);
    expect(input().getAttribute("aria-activedescendant")).toBe(selected().id);
  });

  it("keeps the chosen row when the commands change under it", async () => {
    await renderPalette();
    fireEvent.keyDown(window, { key: "k", ctrlKey: true });
    await type("hoa");
    key("ArrowDown");
    const chosen = selected().getAttribute("data-record-id");
    expect(chosen).not.toBeNull();
    // The theme commands read the theme: switching it gives the palette a new list of commands.
    await act(() => setSetting("theme", "light"));
    expect(await getSetting("theme", "dark")).toBe("light");
    await act(() => new Promise((done) => setTimeout(done, 20)));
    expect(selected().getAttribute("data-record-id")).toBe(chosen);
  });

  it.each([
    ["go to a view", "go notes", "go.notes", { active: "notes", opened: "" }],
    ["a view's own command", "new note", "notes.new", { active: "notes", opened: "new|" }],
  ])("runs %s", async (_case, text, command, expected) => {
    await renderPalette();
    fireEvent.keyDown(window, { key: "k", ctrlKey: true });
    await type(text);
    expect(selected().getAttribute("data-command")).toBe(command);
    key("Enter");
    expect(screen.getByTestId("active").textContent).toBe(expected.active);
    await waitFor(() => expect(screen.getByTestId("opened").textContent).toBe(expected.opened));
  });

  it.each([
    ["light", "light theme", "theme", "light"],
    ["language", "tieng viet", "lang", "vi"],
  ])("switches the %s by command", async (_case, text, setting, value) => {
    await renderPalette();
    fireEvent.keyDown(window, { key: "k", ctrlKey: true });
    await type(text);
    key("Enter");
    await waitFor(async () => expect(await getSetting(setting, null)).toBe(value));
  });

  it("leaves out the records of an app turned off, and shows them once it is turned on", async () => {
    await renderPalette();
    fireEvent.keyDown(window, { key: "k", ctrlKey: true });
    await type("hoa");
    const headings = () => screen.queryAllByRole("group").map((group) => group.getAttribute("aria-label"));
    expect(headings()).toEqual(["Notes"]);
    await act(() => setSetting("apps.enabled", { crm: true }));
    await waitFor(() => expect(headings()).toEqual(["Notes", "Contacts"]));
    expect(within(screen.getByRole("group", { name: "Contacts" })).getByRole("option").getAttribute("data-record-id")).toBe("c1");
    await act(() => setSetting("apps.enabled", { crm: false }));
    await waitFor(() => expect(headings()).toEqual(["Notes"]));
  });

  it("searches only commands while the data is locked, and says so", async () => {
    await renderPalette();
    act(() => announceStoreLocked());
    fireEvent.keyDown(window, { key: "k", ctrlKey: true });
    await type("notes");
    expect(screen.queryByRole("group", { name: "Notes" })).toBeNull();
    expect(screen.getByText(/Your data is locked/)).toBeTruthy();
    expect(selected().getAttribute("data-command")).toBe("go.notes");
  });
});
