import { memo } from "react";
import { Icon } from "../../../kit/Icon";
import "../../../kit/surfaces.css";
import { timeLabel } from "../../common/timeLabel";
import type { TranslateText } from "../hooks/useTranslateText";
import type { Translation } from "../model/translate";
import { AUTO_DETECT, shortLine } from "../model/translate";

interface HistoryColumnProps {
  text: TranslateText;
  entries: readonly Translation[];
  loading: boolean;
  shownId: string | null;
  now: Date;
  onOpen(entry: Translation): void;
  onDelete(id: string): void;
}

/** Saved translations, newest first: each reopens on a click and goes with its delete button. */
export function HistoryColumn({ text, entries, loading, shownId, now, onOpen, onDelete }: HistoryColumnProps) {
  return (
    <aside className="kit-side translate-history" aria-label={text("translate.history.title")}>
      <h2 className="kit-side__title translate-history__title">{text("translate.history.title")}</h2>
      {loading ? (
        <p className="kit-side__empty translate-history__empty">{text("translate.history.loading")}</p>
      ) : entries.length === 0 ? (
        <p className="kit-side__empty translate-history__empty">{text("translate.history.empty")}</p>
      ) : (
        <ul className="kit-side__rows translate-history__rows">
          {entries.map((entry) => (
            <HistoryRow key={entry.id} entry={entry} text={text} on={entry.id === shownId} now={now} onOpen={onOpen} onDelete={onDelete} />
          ))}
        </ul>
      )}
      <p className="translate-history__foot">
        <span aria-hidden="true">● </span>
        {text("translate.sidefoot")}
      </p>
    </aside>
  );
}

interface HistoryRowProps {
  entry: Translation;
  text: TranslateText;
  on: boolean;
  now: Date;
  onOpen(entry: Translation): void;
  onDelete(id: string): void;
}

const HistoryRow = memo(function HistoryRow({ entry, text, on, now, onOpen, onDelete }: HistoryRowProps) {
  const empty = text("translate.hist.empty");
  return (
    <li className={on ? "kit-side-row translate-hist is-on" : "kit-side-row translate-hist"} data-state={on ? "on" : undefined} data-entry-id={entry.id}>
      <button type="button" className="kit-side-row__main translate-hist__main" aria-current={on ? "true" : undefined} onClick={() => onOpen(entry)}>
        <span className="translate-hist__langs">
          {entry.source === AUTO_DETECT ? text("translate.hist.any") : entry.source} → {entry.target}
        </span>
        <span className="translate-hist__input">{shortLine(entry.input, empty)}</span>
        <span className="translate-hist__output">{shortLine(entry.output, empty)}</span>
        <span className="kit-side-row__when translate-hist__when">
          {timeLabel(entry.createdAt, now, { today: text("translate.when.today"), yesterday: text("translate.when.yesterday") })}
        </span>
      </button>
      <button
        type="button"
        className="kit-side-row__delete translate-hist__delete"
        aria-label={text("translate.hist.delete")}
        title={text("translate.hist.delete")}
        onClick={() => onDelete(entry.id)}
      >
        <Icon name="trash" size={14} />
      </button>
    </li>
  );
});
