// @vitest-environment node
// Every dictionary key has its own Vietnamese text, except names and units that read the same.

import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { dictionariesOf, mergeTables } from "../shell/dictionaries";
import { appModules } from "./modules";

const allowed = new Set<string>(
  (JSON.parse(readFileSync(new URL("./sameInBothLanguages.json", import.meta.url), "utf8")) as { texts: string[] }).texts,
);
const tables = mergeTables(dictionariesOf(appModules));

describe("the Vietnamese tables", () => {
  it("have every English key", () => {
    expect(Object.keys(tables.en).filter((key) => tables.vi[key] === undefined)).toEqual([]);
  });

  it("say every text in Vietnamese, apart from names and units that read the same", () => {
    const same = Object.keys(tables.en).filter((key) => tables.vi[key] === tables.en[key] && !allowed.has(tables.en[key] as string));
    expect(same.map((key) => `${key}: ${tables.en[key]}`)).toEqual([]);
  });
});
