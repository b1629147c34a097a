import { useState } from "react";
import { useDraft } from "../../../data/useDraft";
import { Button } from "../../../kit/Button";
import { Icon } from "../../../kit/Icon";
import type { IconName } from "../../../kit/Icon";
import type { CrmText } from "../hooks/useCrmText";
import type { TaskDraft } from "../model/tasks";
import { DRAFT_TEXT_LIMIT, EMPTY_TASK_DRAFT, dueLabel, parseTaskDraft } from "../model/tasks";
import type { Task, TaskKind } from "../model/types";

interface TasksBlockProps {
  text: CrmText;
  contactId: string;
  tasks: readonly Task[];
  now: Date;
  onAdd(draft: TaskDraft): void;
  onToggle(task: Task): void;
  onDelete(task: Task): void;
}

const KIND_ICONS: Readonly<Record<TaskKind, IconName>> = { call: "chat", email: "mail", doc: "document" };

const isDraftEmpty = (draft: TaskDraft) => draft.draft === "" && draft.due === "" && draft.kind === "call";

/** The contact's tasks, and the add row whose text, kind and date are kept per contact as a draft. */
export function TasksBlock({ text, contactId, tasks, now, onAdd, onToggle, onDelete }: TasksBlockProps) {
  const [open, setOpen] = useState(false);
  const draft = useDraft<TaskDraft>(`crm.draft.task.${contactId}`, {
    empty: EMPTY_TASK_DRAFT,
    parse: parseTaskDraft,
    isEmpty: isDraftEmpty,
    toStored: (value) => ({ ...value, draft: value.draft.slice(0, DRAFT_TEXT_LIMIT) }),
  });
  const value = draft.value;
  const submit = () => {
    if (value.draft.trim() !== "") onAdd(value);
    draft.clear();
    setOpen(false);
  };
  return (
    <section className="crm-section" aria-labelledby={`crm-tasks-${contactId}`}>
      <div className="crm-section__head">
        <h3 id={`crm-tasks-${contactId}`} className="crm-section__title">
          {text("crm.tasks.title")}
        </h3>
        <Button size="sm" variant="ghost" icon="plus" onClick={() => setOpen(true)} aria-expanded={open}>
          {text("crm.tasks.add")}
        </Button>
      </div>
      {open && (
        <div className="crm-taskrow">
          <input
            className="kit-input crm-taskrow__text"
            autoFocus
            value={value.draft}
            placeholder={text("crm.task.ph")}
            aria-label={text("crm.task.ph")}
            maxLength={DRAFT_TEXT_LIMIT}
            onChange={(event) => draft.set({ ...draft.current(), draft: event.target.value })}
            onKeyDown={(event) => {
              if (event.key === "Enter") {
                event.preventDefault();
                submit();
              } else if (event.key === "Escape") {
                event.preventDefault();
                event.stopPropagation();
                draft.clear();
                setOpen(false);
              }
            }}
          />
          <select
            className="kit-input kit-select crm-taskrow__kind"
            aria-label={text("crm.task.kindLabel")}
            value={value.kind}
            onChange={(event) => draft.set({ ...draft.current(), kind: event.target.value as TaskKind })}
          >
            {(["call", "email", "doc"] as const).map((kind) => (
              <option key={kind} value={kind}>
                {text(`crm.taskkind.${kind}`)}
              </option>
            ))}
          </select>
          <input
            type="date"
            className="kit-input crm-taskrow__due"
            title={text("crm.task.dueTitle")}
            aria-label={text("crm.task.dueTitle")}
            value={value.due}
            onChange={(event) => draft.set({ ...draft.current(), due: event.target.value })}
          />
          <Button size="sm" variant="accent" disabled={value.draft.trim() === ""} onClick={submit}>
            {text("crm.btn.add")}
          </Button>
          <Button
            size="sm"
            variant="ghost"
            onClick={() => {
              draft.clear();
              setOpen(false);
            }}
          >
            {text("crm.btn.cancel")}
          </Button>
        </div>
      )}
      {tasks.length === 0 ? (
        <p className="crm-muted">{text("crm.tasks.empty")}</p>
      ) : (
        <ul className="crm-tasks">
          {tasks.map((task) => {
            const due = dueLabel(task, now);
            const dueText = "word" in due.text ? text(`crm.due.${due.text.word}`) : due.text.date;
            return (
              <li key={task.id} className={`crm-task${task.done ? " crm-task--done" : ""}`} data-task={task.id}>
                <input type="checkbox" checked={task.done} onChange={() => onToggle(task)} aria-label={task.name} />
                <Icon name={KIND_ICONS[task.kind]} size={13} />
                <span className="crm-task__text">
                  <span className="crm-task__name">{task.name}</span>
                  <span className="crm-task__meta">{task.metaText}</span>
                </span>
                <span className={`crm-due${due.style ? ` crm-due--${due.style}` : ""}`}>{dueText}</span>
                <button type="button" className="kit-icon-button crm-icon-button" title={text("crm.task.delTip")} aria-label={`${text("crm.task.delTip")}: ${task.name}`} onClick={() => onDelete(task)}>
                  <Icon name="close" size={12} />
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}
