import { useState } from "react";
import type { Confirm } from "../../../kit/confirmContext";
import type { AccountForm, Preset } from "../model/accounts";
import { accountProblem, accountRecord, activeAccount, editAccountForm, newAccountForm, presetForm } from "../model/accounts";
import { deletePassword, keyringKind, PasswordStoreError, readPassword, writePassword } from "../model/passwords";
import type { MailAccount } from "../model/types";
import type { EmailText } from "./useEmailText";
import type { MailData } from "./useMailData";

export interface AccountDialogState {
  account: MailAccount | null;
  form: AccountForm;
  error: string | null;
  testLine: string | null;
  busy: boolean;
  /** The account's stored password has not been read into the form yet. */
  passwordPending: boolean;
  /** The password the account has in secure storage, as read ("" for a new account). */
  storedPassword: string;
}

/** Adding, editing, choosing and removing mail accounts; passwords go only to secure storage. */
export function useAccountEditor(data: MailData, text: EmailText, showToast: (text: string) => void, confirm: Confirm) {
  const [dialog, setDialog] = useState<AccountDialogState | null>(null);
  const keyring = keyringKind(typeof navigator === "undefined" ? "" : navigator.platform);

  const startAdd = () => setDialog({ account: null, form: newAccountForm(), error: null, testLine: null, busy: false, passwordPending: false, storedPassword: "" });

  const startEdit = (account: MailAccount) => {
    setDialog({ account, form: editAccountForm(account), error: null, testLine: null, busy: false, passwordPending: true, storedPassword: "" });
    // The stored password fills its field once read (moving an old one into the keyring).
    void readPassword(account.id).then((password) => {
      setDialog((shown) => {
        if (shown?.account?.id !== account.id) return shown;
        return { ...shown, passwordPending: false, storedPassword: password, form: shown.form.password === "" ? { ...shown.form, password } : shown.form };
      });
    });
  };

  const change = (form: AccountForm, clearsError: boolean) =>
    setDialog((shown) => (shown === null ? shown : { ...shown, form, error: clearsError ? null : shown.error }));

  const choosePreset = (provider: Preset["provider"]) =>
    setDialog((shown) => (shown === null ? shown : { ...shown, form: presetForm(provider, shown.form), testLine: null }));

  const test = () => setDialog((shown) => (shown === null ? shown : { ...shown, testLine: text("email.setup.testMsg") }));

  const cancel = () => setDialog(null);

  const save = () => {
    if (dialog === null || dialog.busy) return;
    const problem = accountProblem(dialog.form);
    if (problem !== null) {
      setDialog({ ...dialog, error: text(`email.err.${problem}`) });
      return;
    }
    const record = accountRecord(dialog.form, dialog.account, Date.now());
    if (data.accounts.readOnly) {
      // A locked store refuses the account and says so itself; its password is not stored either.
      data.accounts.add(record);
      return;
    }
    setDialog({ ...dialog, busy: true, error: null });
    // The password is stored first: an account is never reported saved while its password was refused.
    // Only a changed password reaches the keyring: an account without one is saved where no keyring
    // answers, and saved before the stored password was read, an empty field leaves that password as it is.
    const { form, passwordPending, storedPassword } = dialog;
    const keepsStored = passwordPending ? form.password === "" : form.password === storedPassword;
    void (keepsStored ? Promise.resolve() : writePassword(record.id, form.password)).then(
      () => {
        if (dialog.account !== null) data.accounts.update(record.id, record);
        else data.accounts.add(record);
        data.setActiveId(record.id);
        setDialog(null);
        showToast(text(dialog.account !== null ? "email.toast.acctUpdated" : "email.toast.acctAdded"));
      },
      (reason: unknown) => {
        const err = reason instanceof PasswordStoreError || reason instanceof Error ? reason.message : String(reason);
        setDialog((shown) => (shown === null ? shown : { ...shown, busy: false, error: text("email.err.passwordNotStored", { err }) }));
      },
    );
  };

  const remove = (account: MailAccount) => {
    void confirm({
      title: text("email.acct.removeTitle"),
      message: text("email.acct.removeConfirm", { name: account.name, email: account.email }),
      confirmLabel: text("email.action.remove"),
      cancelLabel: text("email.action.cancel"),
      danger: true,
    }).then((yes) => {
      if (!yes) return;
      const rest = data.accounts.items.filter((other) => other.id !== account.id);
      const wasActive = activeAccount(data.accounts.items, data.activeId)?.id === account.id;
      data.accounts.remove(account.id);
      void deletePassword(account.id);
      if (wasActive) data.setActiveId(rest[0]?.id ?? "");
      showToast(text("email.toast.acctRemoved"));
    });
  };

  return { dialog, keyring, startAdd, startEdit, change, choosePreset, test, cancel, save, remove };
}
