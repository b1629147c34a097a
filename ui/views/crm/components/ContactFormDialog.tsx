import { useState } from "react";
import { useDraft } from "../../../data/useDraft";
import { DialogActions } from "../../../kit/DialogActions";
import { Dialog } from "../../../kit/Dialog";
import { Select } from "../../../kit/Select";
import { TextField } from "../../../kit/TextField";
import type { CrmText } from "../hooks/useCrmText";
import type { CrmTextKey } from "../dictionary";
import type { ContactForm } from "../model/contacts";
import { EMPTY_FORM, formOf, parseFormDraft } from "../model/contacts";
import type { Contact } from "../model/types";
import { SOURCES, STAGES } from "../model/types";

interface ContactFormDialogProps {
  text: CrmText;
  /** The contact being edited; null for a new one, whose form is kept as a draft. */
  editing: Contact | null;
  onSave(form: ContactForm): void;
  onClose(): void;
}

const FIELDS: ReadonlyArray<{ name: keyof ContactForm & string; label: CrmTextKey; placeholder: CrmTextKey; type?: "email" | "tel" }> = [
  { name: "name", label: "crm.field.name", placeholder: "crm.ph.name" },
  { name: "co", label: "crm.field.company", placeholder: "crm.ph.company" },
  { name: "title", label: "crm.field.title", placeholder: "crm.ph.title" },
  { name: "phone", label: "crm.field.phone", placeholder: "crm.ph.phone", type: "tel" },
  { name: "email", label: "crm.field.email", placeholder: "crm.ph.email", type: "email" },
  { name: "location", label: "crm.field.region", placeholder: "crm.ph.region" },
];

// A draft holds something once any field differs from the empty form.
const isEmptyForm = (form: ContactForm) => Object.keys(EMPTY_FORM).every((key) => form[key] === EMPTY_FORM[key]);
// A stored draft counts only when its name is text.
const parseDraft = (stored: unknown) => (typeof stored === "object" && stored !== null && typeof (stored as { name?: unknown }).name === "string" ? parseFormDraft(stored) : EMPTY_FORM);

/** "Add contact" (kept as a draft until saved) and "Edit contact". */
export function ContactFormDialog({ text, editing, onSave, onClose }: ContactFormDialogProps) {
  const draft = useDraft<ContactForm>("crm.draft.contactForm", { empty: EMPTY_FORM, parse: parseDraft, isEmpty: isEmptyForm });
  const [edited, setEdited] = useState<ContactForm | null>(() => (editing === null ? null : formOf(editing)));
  const form = edited ?? draft.value;
  const set = (name: keyof ContactForm & string, value: string) => {
    if (edited !== null) setEdited({ ...edited, [name]: value });
    else draft.set({ ...draft.current(), [name]: value });
  };
  const blank = form.name.trim() === "";
  const save = () => {
    if (blank) return;
    onSave(form);
    if (edited === null) draft.clear();
  };
  return (
    <Dialog
      title={text(editing === null ? "crm.modal.addTitle" : "crm.modal.editTitle")}
      description={text("crm.modal.sub")}
      onDismiss={onClose}
      closeLabel={text("crm.btn.close")}
      width={560}
      className="crm-modal"
      testId="crm-contact-form"
      actions={
        <DialogActions
          cancelLabel={text("crm.btn.cancel")}
          onCancel={onClose}
          confirmLabel={text(editing === null ? "crm.modal.saveContact" : "crm.modal.saveChanges")}
          onConfirm={save}
          confirmDisabled={blank}
        />
      }
    >
      <form
        className="crm-modal__form"
        onSubmit={(event) => {
          event.preventDefault();
          save();
        }}
      >
        {FIELDS.map((field) => (
          <TextField
            key={field.name}
            name={field.name}
            label={text(field.label)}
            required={field.name === "name"}
            type={field.type}
            placeholder={text(field.placeholder)}
            value={form[field.name]}
            autoFocus={field.name === "name"}
            onChange={(value) => set(field.name, value)}
          />
        ))}
        <Select
          name="source"
          label={text("crm.field.source")}
          value={form.source}
          options={[...new Set([...SOURCES, form.source])].map((source) => ({ value: source, label: source }))}
          onChange={(value) => set("source", value)}
        />
        <TextField name="assignee" label={text("crm.field.owner")} placeholder={text("crm.ph.owner")} value={form.assignee} onChange={(value) => set("assignee", value)} />
        <div className="crm-modal__wide" role="radiogroup" aria-label={text("crm.field.stage")}>
          <span className="kit-field__label">{text("crm.field.stage")}</span>
          <div className="crm-stages">
            {STAGES.map((stage) => (
              <button
                key={stage.id}
                type="button"
                role="radio"
                aria-checked={form.stage === stage.label}
                className={`crm-stagechip crm-stagechip--${stage.id}${form.stage === stage.label ? " crm-stagechip--on" : ""}`}
                onClick={() => set("stage", stage.label)}
              >
                {text(`crm.stage.${stage.id}`)}
              </button>
            ))}
          </div>
        </div>
        <TextField className="crm-modal__wide" name="tags" label={text("crm.field.tags")} placeholder={text("crm.ph.tags")} value={form.tags} onChange={(value) => set("tags", value)} />
        <button type="submit" hidden />
      </form>
      <p className="crm-muted crm-modal__foot">{text("crm.modal.footNote")}</p>
    </Dialog>
  );
}
