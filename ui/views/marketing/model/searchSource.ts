// Written marketing content in the search palette: found by its title (ranked first), template
// and channel, and by its text and the brief it was written from; opening one shows it in the
// studio as a click in the history does.

import { readRecords } from "../../../data/useRecords";
import { searchSource } from "../../../search/source";
import type { ContentItem } from "./history";
import { HISTORY_KEY, SEED_HISTORY, parseItem } from "./history";

export const contentSearch = searchSource<ContentItem>({
  kind: "marketing.outputs",
  labelKey: "marketing.search.kind",
  label: "Marketing history",
  key: HISTORY_KEY,
  records: (stored) => readRecords(stored, { parse: parseItem }),
  seed: SEED_HISTORY,
  entry: (item) => ({
    id: item.id,
    title: item.title.trim() === "" ? item.tpl : item.title,
    fields: [
      { text: `${item.tpl} ${item.channel}`, rank: 1 },
      { text: item.content, rank: 2 },
      { text: item.brief ?? "", rank: 2 },
    ],
    time: item.createdAt,
    target: { view: "marketing", recordId: item.id },
    detail: item.channel === "" || item.channel === item.tpl ? item.tpl : `${item.tpl} · ${item.channel}`,
  }),
});
