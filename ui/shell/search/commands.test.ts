import { describe, expect, it } from "vitest";
import type { ModuleDescriptor } from "../moduleTypes";
import { matchCommands, paletteCommands } from "./commands";

const views: ModuleDescriptor[] = [
  { id: "notes", label: "AI Notes", group: "hidden", icon: "note", commands: [{ id: "notes.new", labelKey: "notes.new", label: "New note", action: "new", words: "new note write" }] },
  { id: "accounting", label: "Accounting", group: "dock", icon: "ledger", commands: [{ id: "accounting.newInvoice", labelKey: "x", label: "New invoice", action: "newInvoice", words: "new invoice quote bill" }] },
];
const t = (_key: string, fallback?: string) => fallback ?? "";

describe("the palette's commands", () => {
  it("offers locking the data only when it can be locked", () => {
    const ids = (canLockData: boolean) => paletteCommands(views, t, { theme: "dark", lang: "en", canLockData }).map((command) => command.id);
    expect(ids(false)).not.toContain("data.lock");
    expect(ids(true)).toContain("data.lock");
  });

  it.each([
    ["new note", ["notes.new"]],
    ["new inv", ["accounting.newInvoice"]],
    ["quote", ["accounting.newInvoice"]],
    ["lock", ["data.lock"]],
    ["khoa du lieu", ["data.lock"]],
    ["go acc", ["go.accounting"]],
    ["tieng viet", ["lang.vi"]],
  ])("%j finds %j", (text, expected) => {
    const commands = paletteCommands(views, t, { theme: "dark", lang: "en", canLockData: true });
    expect(matchCommands(commands, text).map((command) => command.id)).toEqual(expected);
  });

  it("runs each view's command as a navigation request to its view", () => {
    const commands = paletteCommands(views, t, { theme: "dark", lang: "en" });
    expect(commands.find((command) => command.id === "accounting.newInvoice")?.effect).toEqual({ type: "navigate", view: "accounting", request: { action: "newInvoice" } });
  });
});
