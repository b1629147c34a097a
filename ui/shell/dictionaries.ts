// The merged language tables every `t` call looks up. Dictionaries are merged in a fixed order
// (shell first, then the AI request texts, settings, accounting, crm, files, chat, marketing, email, apps, referral,
// notes, translate, buy tokens); a later dictionary wins on a clash. Each view's dictionary joins
// this list at its place when the view is built.

import { aiDictionary } from "../cloud/aiDictionary";
import { appsDictionary } from "../views/apps/dictionary";
import { chatDictionary } from "../views/chat/dictionary";
import { filesDictionary } from "../views/files/dictionary";
import { duplicatesDictionary } from "../views/files/duplicates/dictionary";
import { settingsDictionary } from "../views/settings/dictionary";
import { shellDictionary } from "./dictionary";
import type { Locale, TextTable } from "./dictionaryTypes";

const dictionaries: ReadonlyArray<{ readonly en: TextTable; readonly vi: TextTable }> = [
  shellDictionary,
  aiDictionary,
  settingsDictionary,
  filesDictionary,
  duplicatesDictionary,
  chatDictionary,
  appsDictionary,
];

function merge(locale: Locale): TextTable {
  const table: Record<string, string> = {};
  for (const dictionary of dictionaries) Object.assign(table, dictionary[locale]);
  return table;
}

export const mergedTables: Readonly<Record<Locale, TextTable>> = { en: merge("en"), vi: merge("vi") };
