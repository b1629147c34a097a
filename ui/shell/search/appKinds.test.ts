import { describe, expect, it } from "vitest";
import { searchSource } from "../../search/source";
import type { CatalogCard, ModuleDescriptor } from "../moduleTypes";
import { kindsOfAppsOff } from "./appKinds";

const card = (appId?: string): CatalogCard => ({
  ...(appId === undefined ? {} : { appId }),
  nameKey: "x.name",
  descKey: "x.desc",
  category: "kinhdoanh",
  tile: "#000",
  estTokens: 1,
  unitKey: "x.unit",
  searchWords: "",
});

const source = (kind: string) => searchSource<string>({ kind, labelKey: kind, label: kind, entry: () => null });

const views: ModuleDescriptor[] = [
  { id: "files", label: "Files", group: "dock", icon: "folder", enabledByDefault: true, catalog: card(), search: [source("files")] },
  { id: "crm", label: "CRM", group: "dock", icon: "people", catalog: card(), search: [source("crm.contacts")] },
  { id: "accounting", label: "Accounting", group: "dock", icon: "ledger", catalog: card(), search: [source("accounting.tx"), source("accounting.invoices")] },
  // Its app id differs from the view's.
  { id: "translate", label: "Translation", group: "hidden", icon: "translate", catalog: card("translation"), search: [source("translate.history")] },
  // No catalog card: never turned off.
  { id: "inbox", label: "Inbox", group: "foot", icon: "mail", search: [source("inbox.items")] },
];

describe("the kinds of records of apps turned off", () => {
  it.each([
    ["nothing stored: the apps on by default", null, ["accounting.invoices", "accounting.tx", "crm.contacts", "translate.history"]],
    ["a stored map that is not one", ["crm"], ["accounting.invoices", "accounting.tx", "crm.contacts", "translate.history"]],
    ["an app turned on, the others by default", { crm: true }, ["accounting.invoices", "accounting.tx", "translate.history"]],
    ["an app on by default turned off", { files: false, crm: true, accounting: true }, ["files", "translate.history"]],
    ["every kind of an app with two", { accounting: false, crm: true, translation: true }, ["accounting.invoices", "accounting.tx"]],
    ["an app named by its app id", { translation: true, crm: true, accounting: true }, []],
    ["the view id is not the app id", { translate: true, crm: true, accounting: true }, ["translate.history"]],
    ["entries that are not true or false", { crm: "yes", accounting: 1, files: null }, ["accounting.invoices", "accounting.tx", "crm.contacts", "translate.history"]],
  ])("%s", (_case, stored, expected) => {
    expect([...kindsOfAppsOff(views, stored)].sort()).toEqual(expected);
  });
});
