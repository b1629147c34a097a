import type { ReactNode } from "react";
import { Button } from "../../../kit/Button";
import { Icon } from "../../../kit/Icon";
import type { MenuEntry } from "../../../kit/Menu";
import { MenuButton } from "../../../kit/Menu";
import { TypingIndicator } from "../../../cloud/TypingIndicator";
import { formatSize } from "../../../platform/format";
import type { SummaryEntry } from "../model/ai";
import { shownLabel } from "../model/mailbox";
import type { Attachment, Label, MailMessage } from "../model/types";
import type { EmailText } from "../hooks/useEmailText";
import { shownTime } from "./shownTime";
import { LabelChip } from "./MessageList";

export interface ReadingActions {
  reply(): void;
  forward(): void;
  archive(): void;
  togglePriority(): void;
  toggleStar(): void;
  markUnread(): void;
  remove(): void;
  setLabel(label: Label | null): void;
  toggleBlock(): void;
  reportSpam(): void;
  summarize(): void;
  openFile(file: Attachment): void;
}

export interface ReadingPaneProps {
  message: MailMessage | null;
  labels: readonly Label[];
  blocked: boolean;
  text: EmailText;
  summaryOpen: boolean;
  summary: SummaryEntry | undefined;
  reply: ReactNode;
  actions: ReadingActions;
}

function SummaryCard({ entry, text }: { entry: SummaryEntry | undefined; text: EmailText }) {
  const running = entry?.busy === true;
  let body: ReactNode = text("email.ai.summaryHint");
  if (running && entry?.text === "") body = <TypingIndicator label={text("email.ai.summarizing")} />;
  else if (entry !== undefined && entry.text !== "") body = entry.text;
  return (
    <section className="email-card" aria-label={text("email.ai.summaryTitle")}>
      <header className="email-card__head">
        <Icon name="sparkle" size={14} />
        <span className="email-card__title">{text("email.ai.summaryTitle")}</span>
        <span className="email-tag">{text("email.ai.cloud")}</span>
      </header>
      <div className={`email-card__body email-summary${entry?.error === true ? " email-summary--error" : ""}`}>{body}</div>
      <footer className="email-card__foot">{entry?.cost ?? text("email.ai.summaryCost")}</footer>
    </section>
  );
}

/** The selected message: its header, actions, AI bar and panes, and its body as plain text. */
export function ReadingPane({ message, labels, blocked, text, summaryOpen, summary, reply, actions }: ReadingPaneProps) {
  if (message === null) {
    return (
      <div className="email-read email-read--empty">
        <Icon name="mail-line" size={34} />
        <p>{text("email.read.empty")}</p>
      </div>
    );
  }
  const label = shownLabel(message.lbl, labels);
  const files = message.attachments ?? [];
  const moreItems: MenuEntry[] = [
    ...labels.map((candidate) => ({
      id: `label-${candidate.id}`,
      label: (
        <span className="email-menu-label">
          <span className="email-dot" style={{ background: candidate.color }} />
          {candidate.text}
        </span>
      ),
      textValue: candidate.text,
      description: undefined,
      checked: label?.id === candidate.id || message.lbl?.text === candidate.text,
      onSelect: () => actions.setLabel(candidate),
    })),
    ...(message.lbl !== undefined ? [{ id: "label-none", label: text("email.read.removeLabel"), onSelect: () => actions.setLabel(null) }] : []),
    { id: "sep", separator: true as const },
    { id: "block", label: blocked ? text("email.read.unblockSender") : text("email.read.blockSender"), onSelect: actions.toggleBlock },
    { id: "spam", label: text("email.read.reportSpam"), danger: true, onSelect: actions.reportSpam },
  ];
  return (
    <article className="email-read" aria-label={message.subj}>
      <div className="email-read__scroll">
        <div className="email-read__actions">
          <Button size="sm" icon="send" onClick={actions.reply}>
            {text("email.read.reply")}
          </Button>
          <Button size="sm" onClick={actions.forward}>
            {text("email.read.forward")}
          </Button>
          <Button size="sm" onClick={actions.archive}>
            {text("email.read.archive")}
          </Button>
          <Button size="sm" onClick={actions.togglePriority}>
            {message.prio === true ? text("email.read.unmarkPriority") : text("email.read.markPriority")}
          </Button>
          {/* Named "Star" either way; a starred message shows it pressed. */}
          <Button size="sm" onClick={actions.toggleStar} aria-pressed={message.starred === true}>
            {text("email.read.star")}
          </Button>
          <Button size="sm" onClick={actions.markUnread}>
            {text("email.read.markUnread")}
          </Button>
          <Button size="sm" variant="danger" icon="trash" onClick={actions.remove}>
            {text("email.read.delete")}
          </Button>
          <MenuButton label={text("email.read.more")} items={moreItems} className="pill pill--sm email-more" align="end">
            <Icon name="dots" size={13} />
            {text("email.read.more")}
          </MenuButton>
        </div>
        <h2 className="email-read__subj">{message.subj}</h2>
        <div className="email-read__head">
          <span className="email-avatar" aria-hidden="true">
            {message.avatar}
          </span>
          <div className="email-read__who">
            <div className="email-read__from">
              {message.from}
              {label !== undefined && <LabelChip label={label} />}
            </div>
            <div className="email-read__addr">{message.addr}</div>
          </div>
          <div className="email-read__when">
            <div>{shownTime(message.when[0], text)}</div>
            {message.when[1] !== "" && <div>{message.when[1]}</div>}
          </div>
        </div>
        <div className="email-aibar">
          <span className="email-aibar__title">
            <Icon name="sparkle" size={13} />
            {text("email.ai.assistant")}
          </span>
          <Button size="sm" aria-pressed={summaryOpen} onClick={actions.summarize}>
            {text("email.ai.summarize")}
          </Button>
          <Button size="sm" onClick={actions.reply}>
            {text("email.ai.draftReply")}
          </Button>
        </div>
        {summaryOpen && <SummaryCard entry={summary} text={text} />}
        {reply}
        {/* Shown as text: a message's markup is never run, loaded or followed. */}
        <div className="email-read__body" data-testid="email-body">
          {message.body ?? message.snip}
        </div>
        {files.length > 0 && (
          <section className="email-files">
            <h3 className="email-files__head">
              {files.length === 1 ? text("email.att.localOne") : text("email.att.localCount", { n: files.length })}
            </h3>
            <div className="email-files__chips">
              {files.map((file) => (
                <button
                  key={file.path}
                  type="button"
                  className="email-file"
                  title={text("email.att.openLocal", { path: file.path })}
                  onClick={() => actions.openFile(file)}
                >
                  <Icon name="file" size={14} />
                  <span className="kit-ellipsis email-file__name">{file.name}</span>
                  <span className="email-file__size">{file.size === undefined ? text("email.att.fileOnDisk") : formatSize(file.size)}</span>
                </button>
              ))}
            </div>
            <p className="email-note">{text("email.att.note")}</p>
          </section>
        )}
      </div>
      <p className="email-privnote">{text("email.privnote")}</p>
    </article>
  );
}
