import { useEffect, useRef } from "react";
import { useDraft } from "../../../data/useDraft";
import { Button } from "../../../kit/Button";
import { Icon } from "../../../kit/Icon";
import type { IconName } from "../../../kit/Icon";
import { Tabs } from "../../../kit/Tabs";
import type { CrmText } from "../hooks/useCrmText";
import { DRAFT_TEXT_LIMIT } from "../model/tasks";
import type { TimelineEntry, TimelineKind } from "../model/types";

export type ComposerKind = "call" | "email" | "note";

interface InteractionBlockProps {
  text: CrmText;
  contactId: string;
  timeline: readonly TimelineEntry[];
  kind: ComposerKind;
  onKind(kind: ComposerKind): void;
  onLog(kind: ComposerKind, text: string): void;
  /** Raised by "Log activity": the composer takes the focus. */
  focusTick: number;
}

const TIMELINE_ICONS: Readonly<Record<TimelineKind, IconName>> = { call: "chat", email: "mail", note: "note", meet: "people" };

const parseText = (stored: unknown) => (typeof stored === "string" ? stored.slice(0, DRAFT_TEXT_LIMIT) : "");

/** The "Log interaction" composer (its text a per-contact draft) and the timeline, newest first. */
export function InteractionBlock({ text, contactId, timeline, kind, onKind, onLog, focusTick }: InteractionBlockProps) {
  const draft = useDraft<string>(`crm.draft.interaction.${contactId}`, { empty: "", parse: parseText, toStored: (value) => value.slice(0, DRAFT_TEXT_LIMIT) });
  const box = useRef<HTMLTextAreaElement>(null);
  const heading = useRef<HTMLHeadingElement>(null);
  useEffect(() => {
    if (focusTick === 0) return;
    heading.current?.scrollIntoView({ behavior: "smooth", block: "center" });
    const timer = setTimeout(() => box.current?.focus(), 350);
    return () => clearTimeout(timer);
  }, [focusTick]);
  const save = () => {
    if (draft.value.trim() === "") return;
    onLog(kind, draft.value);
    draft.clear();
  };
  return (
    <>
      <section className="crm-section">
        <h3 ref={heading} className="crm-section__title">
          {text("crm.log.title")}
        </h3>
        <Tabs<ComposerKind>
          className="crm-kinds"
          label={text("crm.comp.kindLabel")}
          value={kind}
          onChange={onKind}
          tabs={[
            { id: "call", label: text("crm.comp.call") },
            { id: "email", label: text("crm.comp.email") },
            { id: "note", label: text("crm.comp.note") },
          ]}
        />
        <textarea
          ref={box}
          className="kit-input kit-input--multiline crm-composer"
          rows={2}
          maxLength={DRAFT_TEXT_LIMIT}
          value={draft.value}
          placeholder={text(`crm.comp.ph.${kind}`)}
          aria-label={text(`crm.comp.ph.${kind}`)}
          onChange={(event) => draft.set(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === "Enter" && (event.ctrlKey || event.metaKey)) {
              event.preventDefault();
              save();
            }
          }}
        />
        <div className="crm-composer__foot">
          <span className="crm-muted">{text("crm.comp.autoTs")}</span>
          <Button size="sm" variant="accent" disabled={draft.value.trim() === ""} onClick={save}>
            {text("crm.comp.save")}
          </Button>
        </div>
      </section>
      <section className="crm-section">
        <h3 className="crm-section__title">{text("crm.tl.title")}</h3>
        {timeline.length === 0 ? (
          <p className="crm-muted">{text("crm.tl.empty")}</p>
        ) : (
          <ol className="crm-timeline">
            {timeline.map((entry) => (
              <li key={entry.id} className="crm-tl" data-kind={entry.kind}>
                <span className={`crm-tl__icon crm-tl__icon--${entry.kind}`}>
                  <Icon name={TIMELINE_ICONS[entry.kind]} size={12} />
                </span>
                <div className="crm-tl__body">
                  <div className="crm-tl__head">
                    <span className="crm-tl__title">{entry.title}</span>
                    <span className="crm-muted">{entry.date}</span>
                  </div>
                  <p className="crm-tl__text">{entry.text}</p>
                </div>
              </li>
            ))}
          </ol>
        )}
      </section>
    </>
  );
}
