import { act, screen, within } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { dictionariesOf, duplicateKeys, mergeTables } from "../shell/dictionaries";
import type { ModuleDescriptor } from "../shell/moduleTypes";
import { Rail } from "../shell/rail/Rail";
import { renderInShell, useCleanShellTests } from "../shell/testSupport";
import { useLang } from "../shell/useLang";
import { AppsView } from "../views/apps/AppsView";
import { appModules } from "./modules";

useCleanShellTests();

const tables = mergeTables(dictionariesOf(appModules));

/** Texts that a language leaves out on purpose: Vietnamese has no word after a tier's name. */
const EMPTY_ON_PURPOSE = ["vi:referral.tier.tierSuffix"];

describe("the app's modules", () => {
  it("define each dictionary key once", () => {
    expect(duplicateKeys(dictionariesOf(appModules))).toEqual([]);
  });

  it("have the same keys in English and Vietnamese, none empty", () => {
    const english = Object.keys(tables.en);
    const vietnamese = Object.keys(tables.vi);
    expect(english.filter((key) => !(key in tables.vi))).toEqual([]);
    expect(vietnamese.filter((key) => !(key in tables.en))).toEqual([]);
    const empty = (["en", "vi"] as const).flatMap((locale) =>
      Object.entries(tables[locale])
        .filter(([, text]) => text.trim() === "")
        .map(([key]) => `${locale}:${key}`),
    );
    expect(empty).toEqual(EMPTY_ON_PURPOSE);
  });

  it("have distinct ids", () => {
    const ids = appModules.map((module) => module.id);
    expect(new Set(ids).size).toBe(ids.length);
  });

  it.each(appModules.map((module) => module.id))("name the view %s in both languages", (id) => {
    expect(tables.en[`nav.${id}`]).toBeTruthy();
    expect(tables.vi[`nav.${id}`]).toBeTruthy();
  });
});

describe("a module added to the list", () => {
  const stubDictionary = {
    en: { "nav.stub": "Stub ledger", "stub.name": "Stub ledger app", "stub.desc": "Keeps stub books", "stub.unit": "stub" },
    vi: { "nav.stub": "Sổ thử", "stub.name": "Ứng dụng sổ thử", "stub.desc": "Ghi sổ thử", "stub.unit": "thử" },
  };
  const stub: ModuleDescriptor = {
    id: "stub",
    label: "Stub",
    group: "dock",
    icon: "chart",
    component: () => <p>stub view</p>,
    dictionary: stubDictionary,
    enabledByDefault: true,
    catalog: {
      nameKey: "stub.name",
      descKey: "stub.desc",
      category: "kinhdoanh",
      tile: "#123456",
      estTokens: 7,
      unitKey: "stub.unit",
      searchWords: "stub ledger",
    },
  };
  const withStub = [...appModules, stub];

  function dockIds(): string[] {
    return Array.from(document.querySelectorAll<HTMLElement>(".rail__dock [data-view]")).map((b) => b.dataset.view ?? "");
  }

  function footIds(): string[] {
    return Array.from(document.querySelectorAll<HTMLElement>(".rail__foot [data-view]")).map((b) => b.dataset.view ?? "");
  }

  function cardIds(): string[] {
    return Array.from(document.querySelectorAll<HTMLElement>("[data-app]")).map((card) => card.dataset.app ?? "");
  }

  async function settle() {
    await act(() => new Promise((done) => setTimeout(done, 0)));
  }

  it("is on the rail after the others, which stay as they were", async () => {
    const before = renderInShell(<Rail />, "files", appModules);
    await settle();
    const dockBefore = dockIds();
    const footBefore = footIds();
    before.unmount();

    renderInShell(<Rail />, "files", withStub);
    await settle();
    expect(dockIds()).toEqual([...dockBefore, "stub"]);
    expect(footIds()).toEqual(footBefore);
    expect(within(screen.getByRole("navigation")).getByRole("button", { name: "Stub ledger" })).toBeTruthy();
  });

  it("has its card in the catalog, after the others", async () => {
    const before = renderInShell(<AppsView />, "apps", appModules);
    await settle();
    const cardsBefore = cardIds();
    before.unmount();

    renderInShell(<AppsView />, "apps", withStub);
    await settle();
    expect(cardIds()).toEqual([...cardsBefore, "stub"]);
    const card = document.querySelector<HTMLElement>('[data-app="stub"]');
    if (!card) throw new Error("no stub card");
    expect(within(card).getByText("Stub ledger app")).toBeTruthy();
    expect(within(card).getByText("Keeps stub books")).toBeTruthy();
  });

  it("has its texts in the merged dictionary, and every other text is unchanged", () => {
    const merged = mergeTables(dictionariesOf(withStub));
    for (const locale of ["en", "vi"] as const) {
      const { "nav.stub": nav, "stub.name": name, "stub.desc": desc, "stub.unit": unit, ...rest } = merged[locale];
      expect({ nav, name, desc, unit }).toEqual({
        nav: stubDictionary[locale]["nav.stub"],
        name: stubDictionary[locale]["stub.name"],
        desc: stubDictionary[locale]["stub.desc"],
        unit: stubDictionary[locale]["stub.unit"],
      });
      expect(rest).toEqual(tables[locale]);
    }
    expect(duplicateKeys(dictionariesOf(withStub))).toEqual([]);
  });

  it("is translated through the language provider", async () => {
    function Probe() {
      const { t } = useLang();
      return <output data-testid="probe">{t("stub.name")}</output>;
    }
    const { setSetting } = await import("../data/settings");
    await setSetting("lang", "vi");
    renderInShell(<Probe />, "files", withStub);
    expect((await screen.findByText("Ứng dụng sổ thử")).dataset.testid).toBe("probe");
  });
});
