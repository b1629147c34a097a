import { useEffect, useRef, useState } from "react";
import { Button } from "../../../kit/Button";
import { DialogActions } from "../../../kit/DialogActions";
import { Dialog } from "../../../kit/Dialog";
import { Icon } from "../../../kit/Icon";
import { TextField } from "../../../kit/TextField";
import type { AccountForm, Preset } from "../model/accounts";
import { digitsOnly, initials, PRESETS } from "../model/accounts";
import type { KeyringKind } from "../model/passwords";
import type { MailAccount } from "../model/types";
import type { EmailText } from "../hooks/useEmailText";

const GRADIENTS = [
  "linear-gradient(135deg, var(--coral), var(--amber))",
  "linear-gradient(135deg, var(--blue), var(--violet))",
  "linear-gradient(135deg, var(--green), var(--blue))",
  "linear-gradient(135deg, var(--violet), var(--coral))",
  "linear-gradient(135deg, var(--amber), var(--green))",
];

export function providerName(account: MailAccount, text: EmailText): string {
  if (account.provider === "local") return text("email.acct.providerLocal");
  if (account.provider === "custom") return text("email.acct.providerCustom");
  return PRESETS.find((preset) => preset.provider === account.provider)?.name ?? account.provider;
}

export interface AccountBlockProps {
  accounts: readonly MailAccount[];
  active: MailAccount | null;
  text: EmailText;
  onChoose(account: MailAccount): void;
  onAdd(): void;
  onEdit(account: MailAccount): void;
  onRemove(account: MailAccount): void;
}

/** The rail's foot: the active account, and a menu of every account. */
export function AccountBlock({ accounts, active, text, onChoose, onAdd, onEdit, onRemove }: AccountBlockProps) {
  const [open, setOpen] = useState(false);
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!open) return;
    const close = (event: MouseEvent) => {
      if (box.current !== null && !box.current.contains(event.target as Node)) setOpen(false);
    };
    const escape = (event: KeyboardEvent) => event.key === "Escape" && setOpen(false);
    document.addEventListener("mousedown", close);
    document.addEventListener("keydown", escape);
    return () => {
      document.removeEventListener("mousedown", close);
      document.removeEventListener("keydown", escape);
    };
  }, [open]);
  const index = active === null ? 0 : accounts.indexOf(active);
  return (
    <div className="email-acct" ref={box}>
      <button type="button" className="email-acct__current" aria-expanded={open} aria-haspopup="true" onClick={() => setOpen((shown) => !shown)}>
        <span className="email-acct__avatar" style={{ background: GRADIENTS[Math.max(0, index) % GRADIENTS.length] }} aria-hidden="true">
          {active === null ? "?" : initials(active.name, active.email)}
        </span>
        <span className="email-acct__who">
          <span className="email-acct__name">{active?.name ?? text("email.acct.none")}</span>
          <span className="email-acct__mail">{active?.email ?? text("email.acct.addToBegin")}</span>
          <span className="email-acct__status">{text("email.acct.notConnected")}</span>
        </span>
        <Icon name="chevron-down" size={12} />
      </button>
      {open && (
        <div className="email-acct__menu" role="group" aria-label={text("email.acct.menu")}>
          {accounts.length === 0 && <p className="email-muted email-acct__empty">{text("email.acct.empty")}</p>}
          {accounts.map((account, at) => (
            <div key={account.id} className={`email-acct__row${account === active ? " email-acct__row--active" : ""}`} data-account={account.id}>
              <button
                type="button"
                className="email-acct__pick"
                aria-pressed={account === active}
                onClick={() => {
                  onChoose(account);
                  setOpen(false);
                }}
              >
                <span className="email-acct__avatar" style={{ background: GRADIENTS[at % GRADIENTS.length] }} aria-hidden="true">
                  {initials(account.name, account.email)}
                </span>
                <span className="email-acct__who">
                  <span className="email-acct__mail">{account.email}</span>
                  <span className="email-acct__status">
                    {providerName(account, text)} · {text("email.acct.notConnected")}
                  </span>
                </span>
                {account === active && <Icon name="check" size={13} />}
              </button>
              <button type="button" className="kit-icon-button email-icon-button" title={text("email.acct.editTitle")} aria-label={`${text("email.acct.editTitle")}: ${account.email}`} onClick={() => { setOpen(false); onEdit(account); }}>
                <Icon name="gear" size={13} />
              </button>
              <button type="button" className="kit-icon-button email-icon-button" title={text("email.acct.removeTitle")} aria-label={`${text("email.acct.removeTitle")}: ${account.email}`} onClick={() => { setOpen(false); onRemove(account); }}>
                <Icon name="trash" size={13} />
              </button>
            </div>
          ))}
          <Button size="sm" icon="plus" title={text("email.acct.addTitle")} onClick={() => { setOpen(false); onAdd(); }}>
            {text("email.acct.add")}
          </Button>
        </div>
      )}
    </div>
  );
}

export interface AccountDialogProps {
  editing: boolean;
  form: AccountForm;
  error: string | null;
  testLine: string | null;
  busy: boolean;
  keyring: KeyringKind;
  text: EmailText;
  onChange(form: AccountForm, clearsError: boolean): void;
  onProvider(provider: Preset["provider"]): void;
  onTest(): void;
  onSave(): void;
  onCancel(): void;
}

/** Adding or editing a mail account; the password goes to the system keyring, never to the account list. */
export function AccountDialog({ editing, form, error, testLine, busy, keyring, text, onChange, onProvider, onTest, onSave, onCancel }: AccountDialogProps) {
  const field = (name: keyof AccountForm, clearsError = false, filter: (value: string) => string = (value) => value) => ({
    name,
    value: form[name],
    onChange: (value: string) => onChange({ ...form, [name]: filter(value) }, clearsError),
  });
  const preset = PRESETS.find((candidate) => candidate.provider === form.provider);
  return (
    <Dialog
      title={editing ? text("email.setup.editTitle") : text("email.setup.addTitle")}
      onDismiss={onCancel}
      closeLabel={text("email.action.close")}
      width={520}
      className="email-modal"
      testId="email-account-dialog"
      actions={
        <DialogActions
          before={
            <>
              <Button onClick={onTest}>{text("email.setup.testConn")}</Button>
              <span className="email-spacer" />
            </>
          }
          cancelLabel={text("email.action.cancel")}
          onCancel={onCancel}
          confirmLabel={editing ? text("email.setup.saveChanges") : text("email.setup.addAccount")}
          onConfirm={onSave}
          confirmDisabled={busy}
        />
      }
    >
      {/* The form checks its fields itself, in the window's language; the engine's own check would
          stop Enter at an English bubble before the form's message is shown. */}
      <form
        className="email-modal__form"
        noValidate
        onSubmit={(event) => {
          event.preventDefault();
          onSave();
        }}
      >
        <TextField label={text("email.setup.displayName")} placeholder={text("email.setup.displayNamePlaceholder")} {...field("name")} />
        <TextField label={text("email.setup.email")} type="email" placeholder={text("email.setup.emailPlaceholder")} {...field("email", true)} />
        <div className="email-modal__providers" role="radiogroup" aria-label={text("email.setup.provider")}>
          <span className="kit-field__label">{text("email.setup.provider")}</span>
          <div className="email-modal__provider-row">
            {PRESETS.map((candidate) => (
              <button
                key={candidate.provider}
                type="button"
                role="radio"
                aria-checked={form.provider === candidate.provider}
                className={`email-provider${form.provider === candidate.provider ? " email-provider--on" : ""}`}
                onClick={() => onProvider(candidate.provider)}
              >
                {candidate.provider === "custom" ? text("email.acct.providerCustom") : candidate.name}
              </button>
            ))}
          </div>
          <p className="email-note">
            {form.provider === "custom" ? text("email.setup.hintCustom") : text("email.setup.hintPreset", { provider: preset?.name ?? "" })}
          </p>
        </div>
        <div className="email-modal__pair">
          <TextField label={text("email.setup.imapHost")} placeholder={text("email.setup.hostPlaceholder")} {...field("imapHost", true)} />
          <TextField label={text("email.setup.port")} className="email-modal__port" placeholder="993" {...field("imapPort", true, digitsOnly)} />
        </div>
        <div className="email-modal__pair">
          <TextField label={text("email.setup.smtpHost")} placeholder={text("email.setup.hostPlaceholder")} {...field("smtpHost", true)} />
          <TextField label={text("email.setup.port")} className="email-modal__port" placeholder="465" {...field("smtpPort", true, digitsOnly)} />
        </div>
        <TextField label={text("email.setup.username")} placeholder={text("email.setup.usernamePlaceholder")} {...field("username")} />
        <TextField label={text("email.setup.password")} type="password" autoComplete="off" placeholder={text("email.setup.passwordPlaceholder")} {...field("password")} />
        <p className="email-note">{text(`email.setup.note.${keyring}`)}</p>
        <p className="email-acct__status">{text("email.acct.notConnected")}</p>
        {error !== null && (
          <p className="email-modal__error" role="alert">
            {error}
          </p>
        )}
        {testLine !== null && <p className="email-modal__test">{testLine}</p>}
        <button type="submit" hidden />
      </form>
    </Dialog>
  );
}

