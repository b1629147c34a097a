// Translations in the search palette: found by the text translated and by its translation;
// opening one shows it again in Translation, marked in the history.

import { readRecords } from "../../../data/useRecords";
import { searchSource } from "../../../search/source";
import { oneLine } from "../../common/textLines";
import type { Translation } from "./translate";
import { HISTORY_KEY, parseTranslation } from "./translate";

/** Characters of the translated text shown as the hit's title. */
const TITLE_LENGTH = 80;

export const translationSearch = searchSource<Translation>({
  kind: "translate.history",
  labelKey: "translate.search.kind",
  label: "Translations",
  key: HISTORY_KEY,
  records: (stored) => readRecords(stored, { parse: parseTranslation }),
  entry: (entry) => ({
    id: entry.id,
    title: oneLine(entry.input, TITLE_LENGTH, "…"),
    fields: [
      { text: entry.input, rank: 2 },
      { text: entry.output, rank: 2 },
    ],
    time: entry.createdAt,
    target: { view: "translate", recordId: entry.id },
    detail: `${entry.target} · ${oneLine(entry.output, 120, "")}`,
  }),
});
