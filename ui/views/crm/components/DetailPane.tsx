import { useEffect, useState } from "react";
import { Button } from "../../../kit/Button";
import { Icon } from "../../../kit/Icon";
import { SampleDataBanner } from "../../common/SampleDataBanner";
import type { CrmAi } from "../hooks/useCrmAi";
import type { CrmText } from "../hooks/useCrmText";
import type { TaskDraft } from "../model/tasks";
import type { Contact, StageId, Task } from "../model/types";
import { STAGE_IDS } from "../model/types";
import { Avatar } from "./Avatar";
import type { ComposerKind } from "./InteractionBlock";
import { InteractionBlock } from "./InteractionBlock";
import { LeadBlock } from "./LeadBlock";
import { TasksBlock } from "./TasksBlock";
import "../../../kit/surfaces.css";

interface DetailPaneProps {
  text: CrmText;
  contact: Contact;
  allContacts: readonly Contact[];
  pipeline: Record<StageId, number>;
  tasks: readonly Task[];
  now: Date;
  ai: CrmAi;
  scoreEstimate: number;
  composerKind: ComposerKind;
  onComposerKind(kind: ComposerKind): void;
  onEdit(): void;
  onDelete(): void;
  onStage(stage: StageId): void;
  onAddTag(tag: string): void;
  onRemoveTag(tag: string): void;
  onNote(note: string): void;
  onLog(kind: ComposerKind, text: string): void;
  onAddTask(draft: TaskDraft): void;
  onToggleTask(task: Task): void;
  onDeleteTask(task: Task): void;
  onClearSample(): void;
}

/** Everything about the selected contact, top to bottom. */
export function DetailPane(props: DetailPaneProps) {
  const { text, contact } = props;
  const [tagOpen, setTagOpen] = useState(false);
  const [tag, setTag] = useState("");
  const [note, setNote] = useState(contact.note ?? "");
  const [focusTick, setFocusTick] = useState(0);
  // The note box shows the stored note again when another contact is shown or the note changes elsewhere.
  useEffect(() => setNote(contact.note ?? ""), [contact.id, contact.note]);
  useEffect(() => {
    setTagOpen(false);
    setTag("");
  }, [contact.id]);

  const addTag = () => {
    if (tag.trim() !== "") props.onAddTag(tag);
    setTag("");
    setTagOpen(false);
  };
  const field = (value: string | undefined) => (value === undefined || value === "" ? "—" : value);

  return (
    <div className="crm-detail__inner" data-contact={contact.id}>
      <SampleDataBanner records={props.allContacts} onClear={props.onClearSample} />
      <header className="crm-head">
        <Avatar contact={contact} size="lg" />
        <div className="crm-head__text">
          <h2 className="crm-head__name">{contact.name}</h2>
          <p className="crm-muted">
            {contact.title ? `${contact.title} · ` : ""}
            {contact.co || "—"}
          </p>
        </div>
        <div className="crm-head__actions">
          <Button size="sm" icon="pencil" onClick={props.onEdit}>
            {text("crm.btn.edit")}
          </Button>
          <Button size="sm" variant="danger" icon="trash" onClick={props.onDelete}>
            {text("crm.btn.delete")}
          </Button>
          <Button size="sm" variant="accent" icon="note" onClick={() => setFocusTick((n) => n + 1)}>
            {text("crm.btn.logActivity")}
          </Button>
        </div>
      </header>

      <div className="crm-stages" role="radiogroup" aria-label={text("crm.detail.stage")}>
        <span className="crm-label">{text("crm.detail.stage")}</span>
        {STAGE_IDS.map((stage) => (
          <button
            key={stage}
            type="button"
            role="radio"
            aria-checked={contact.deal === stage}
            className={`crm-stagechip crm-stagechip--${stage}${contact.deal === stage ? " crm-stagechip--on" : ""}`}
            data-stage={stage}
            onClick={() => props.onStage(stage)}
          >
            {text(`crm.stage.${stage}`)}
          </button>
        ))}
      </div>

      <dl className="kit-card crm-strip">
        <div>
          <dt>
            <Icon name="mail" size={12} />
          </dt>
          <dd>{field(contact.email)}</dd>
        </div>
        <div>
          <dt>
            <Icon name="chat" size={12} />
          </dt>
          <dd>{field(contact.phone)}</dd>
        </div>
        <div>
          <dt>
            <Icon name="grid" size={12} />
          </dt>
          <dd>{field(contact.location)}</dd>
        </div>
        {contact.assignee && (
          <div>
            <dt>{text("crm.detail.owner")}</dt>
            <dd>{contact.assignee}</dd>
          </div>
        )}
        {contact.createdAt && (
          <div>
            <dt>{text("crm.detail.since")}</dt>
            <dd>{contact.createdAt}</dd>
          </div>
        )}
      </dl>

      <div className="crm-tags">
        {contact.tags.map((item) => (
          <span key={item} className="crm-tag">
            {item}
            <button type="button" className="kit-icon-button crm-tag__remove" aria-label={text("crm.tag.remove", { tag: item })} onClick={() => props.onRemoveTag(item)}>
              <Icon name="close" size={10} />
            </button>
          </span>
        ))}
        {tagOpen ? (
          <input
            className="kit-input crm-tag__input"
            autoFocus
            value={tag}
            placeholder={text("crm.tag.ph")}
            aria-label={text("crm.tag.ph")}
            onChange={(event) => setTag(event.target.value)}
            onBlur={addTag}
            onKeyDown={(event) => {
              if (event.key === "Enter") {
                event.preventDefault();
                addTag();
              } else if (event.key === "Escape") {
                event.preventDefault();
                event.stopPropagation();
                setTag("");
                setTagOpen(false);
              }
            }}
          />
        ) : (
          <button type="button" className="crm-tag crm-tag--add" onClick={() => setTagOpen(true)}>
            <Icon name="plus" size={10} /> {text("crm.tag.add")}
          </button>
        )}
      </div>

      <LeadBlock
        text={text}
        score={props.ai.states.score}
        next={props.ai.states.next}
        estimate={props.scoreEstimate}
        onScore={() => props.ai.run("score")}
        onNext={() => props.ai.run("next")}
      />

      <div className="crm-pipeline" aria-label={text("crm.pipe.title")} role="group">
        {STAGE_IDS.map((stage) => (
          <div key={stage} className={`crm-pipe crm-pipe--${stage}`} data-pipe={stage}>
            <span className="crm-pipe__n">{props.pipeline[stage].toLocaleString("en-US")}</span>
            <span className="crm-pipe__label">{text(`crm.pipe.${stage}`)}</span>
          </div>
        ))}
      </div>

      <TasksBlock
        text={text}
        contactId={contact.id}
        tasks={props.tasks}
        now={props.now}
        onAdd={props.onAddTask}
        onToggle={props.onToggleTask}
        onDelete={props.onDeleteTask}
      />

      <InteractionBlock
        text={text}
        contactId={contact.id}
        timeline={contact.timeline}
        kind={props.composerKind}
        onKind={props.onComposerKind}
        onLog={props.onLog}
        focusTick={focusTick}
      />

      <section className="crm-section">
        <h3 className="crm-section__title">{text("crm.notes.title")}</h3>
        <textarea
          className="kit-input kit-input--multiline crm-note"
          rows={3}
          value={note}
          placeholder={text("crm.notes.ph")}
          aria-label={text("crm.notes.title")}
          onChange={(event) => setNote(event.target.value)}
          onBlur={() => {
            if (note !== (contact.note ?? "")) props.onNote(note);
          }}
        />
      </section>
    </div>
  );
}
