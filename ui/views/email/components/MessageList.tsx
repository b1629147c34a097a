import type { KeyboardEvent } from "react";
import { memo, useEffect, useRef } from "react";
import { useVirtualizer } from "@tanstack/react-virtual";
import { EmptyState } from "../../../kit/EmptyState";
import { shownTime } from "./shownTime";
import { Icon } from "../../../kit/Icon";
import { shownLabel } from "../model/mailbox";
import type { Label, LabelRef, MailMessage } from "../model/types";
import type { EmailText } from "../hooks/useEmailText";

export const ROW_HEIGHT = 78;

export function LabelChip({ label }: { label: LabelRef }) {
  if (label.cls !== undefined) return <span className={`email-chip email-chip--${label.cls}`}>{label.text}</span>;
  const color = label.color ?? "var(--muted)";
  return (
    <span className="email-chip email-chip--custom" style={{ color, borderColor: color }}>
      {label.text}
    </span>
  );
}

interface RowProps {
  message: MailMessage;
  labels: readonly Label[];
  selected: boolean;
  start: number;
  text: EmailText;
  onOpen(message: MailMessage): void;
  onStar(message: MailMessage): void;
}

const Row = memo(function Row({ message, labels, selected, start, text, onOpen, onStar }: RowProps) {
  const label = shownLabel(message.lbl, labels);
  const files = message.attachments?.length ?? 0;
  const starred = message.starred === true;
  return (
    <div
      role="option"
      aria-selected={selected}
      data-id={message.id}
      className={`email-row${message.read ? " email-row--read" : ""}${selected ? " email-row--selected" : ""}`}
      style={{ transform: `translateY(${start}px)` }}
      onClick={() => onOpen(message)}
    >
      <span className="email-row__dot" aria-hidden="true" />
      <div className="email-row__main">
        <div className="email-row__line">
          <span className="email-row__from">{message.from}</span>
          {message.prio === true && <span className="email-row__prio">{text("email.row.priority")}</span>}
          <span className="email-row__time">{shownTime(message.time, text)}</span>
        </div>
        <div className="email-row__subj">{message.subj}</div>
        <div className="email-row__line">
          <span className="kit-ellipsis email-row__snip">{message.snip}</span>
          {label !== undefined && <LabelChip label={label} />}
          {files > 0 && (
            <span className="email-row__files" title={files === 1 ? text("email.row.attachment") : text("email.row.attachments", { n: files })}>
              <Icon name="clip" size={12} />
              {files}
            </span>
          )}
        </div>
      </div>
      <button
        type="button"
        className={`email-row__star${starred ? " email-row__star--on" : ""}`}
        title={starred ? text("email.row.unstar") : text("email.row.star")}
        aria-label={starred ? text("email.row.unstar") : text("email.row.star")}
        aria-pressed={starred}
        onClick={(event) => {
          event.stopPropagation();
          onStar(message);
        }}
      >
        {starred ? "★" : "☆"}
      </button>
    </div>
  );
});

export interface MessageListProps {
  rows: readonly MailMessage[];
  labels: readonly Label[];
  selectedId: string | null;
  text: EmailText;
  empty: { title: string; body: string };
  onOpen(message: MailMessage): void;
  onStar(message: MailMessage): void;
}

/** The message rows, only those in sight in the page, so a mailbox of any size scrolls and filters freely. */
export function MessageList({ rows, labels, selectedId, text, empty, onOpen, onStar }: MessageListProps) {
  const scroller = useRef<HTMLDivElement | null>(null);
  const virtualizer = useVirtualizer({
    count: rows.length,
    getScrollElement: () => scroller.current,
    estimateSize: () => ROW_HEIGHT,
    overscan: 8,
  });
  const selectedIndex = selectedId === null ? -1 : rows.findIndex((row) => row.id === selectedId);

  // A selection made elsewhere (after a send, say) is brought into sight.
  useEffect(() => {
    const box = scroller.current;
    if (selectedIndex < 0 || box === null) return;
    const top = selectedIndex * ROW_HEIGHT;
    if (top < box.scrollTop || top + ROW_HEIGHT > box.scrollTop + box.clientHeight) virtualizer.scrollToIndex(selectedIndex, { align: "auto" });
  }, [selectedIndex, virtualizer]);

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const step = event.key === "ArrowDown" ? 1 : event.key === "ArrowUp" ? -1 : 0;
    if (step === 0 || rows.length === 0) return;
    event.preventDefault();
    const next = rows[Math.max(0, Math.min(rows.length - 1, selectedIndex + step))];
    if (next !== undefined) onOpen(next);
  };

  if (rows.length === 0) return <EmptyState className="email-list__empty" icon="mail" title={empty.title} body={empty.body} />;
  return (
    <div ref={scroller} className="email-list__scroll" role="listbox" aria-label={text("email.list.label")} tabIndex={0} onKeyDown={onKeyDown}>
      <div className="email-list__inner" style={{ height: virtualizer.getTotalSize() }}>
        {virtualizer.getVirtualItems().map((item) => {
          const message = rows[item.index];
          return (
            <Row
              key={message.id}
              message={message}
              labels={labels}
              selected={message.id === selectedId}
              start={item.start}
              text={text}
              onOpen={onOpen}
              onStar={onStar}
            />
          );
        })}
      </div>
    </div>
  );
}
