import { useState } from "react";
import type { DataMap } from "../../../data/dataMap";
import { flushEncryptedSave } from "../../../data/encryptedWriter";
import { exportAll, restoreAll } from "../../../data/wholeMap";
import { pickFile, saveTextAs } from "../../../platform/dialogs";
import { backupDecrypt, backupEncrypt } from "../../../platform/enc";
import { readTextFile } from "../../../platform/files";
import { isDesktop } from "../../../platform/host";
import { logActivity } from "../activityLog";
import {
  BACKUP_FILE_FILTER,
  encryptedBackupName,
  failureText,
  fileNameOf,
  isEncryptedBackupText,
  parseBackupMap,
  plainBackupName,
} from "../backupFiles";
import { RELOAD_DELAY_MS, reloadPage } from "../reloadPage";
import type { Note } from "./useTransientNote";
import { useTransientNote } from "./useTransientNote";
import { useSettingsText } from "./useSettingsText";

/** The password dialog: making an encrypted backup, or opening one chosen for restore. */
export type PasswordPrompt = { kind: "export" } | { kind: "restore"; blob: string; name: string };

export interface PendingRestore {
  map: DataMap;
  name: string;
  count: number;
}

export interface BackupFlow {
  busy: boolean;
  note: Note | null;
  prompt: PasswordPrompt | null;
  promptBusy: boolean;
  promptError: string | null;
  pending: PendingRestore | null;
  exportBackup: () => void;
  chooseRestoreFile: () => void;
  submitPassword: (password: string) => void;
  cancelPrompt: () => void;
  confirmRestore: () => void;
  cancelRestore: () => void;
}

/** The whole file has to be read: a backup has no size limit. */
const WHOLE_FILE = Number.MAX_SAFE_INTEGER;

/**
 * Export (plain, or password-protected while encryption is on) and restore with confirmation.
 * Passwords go only to the host's backup commands; nothing of them is kept or logged.
 */
export function useBackupFlow(encrypted: boolean): BackupFlow {
  const text = useSettingsText();
  const [busy, setBusy] = useState(false);
  const [note, showNote, clearNote] = useTransientNote();
  const [prompt, setPrompt] = useState<PasswordPrompt | null>(null);
  const [promptBusy, setPromptBusy] = useState(false);
  const [promptError, setPromptError] = useState<string | null>(null);
  const [pending, setPending] = useState<PendingRestore | null>(null);

  const pickerNote = () => showNote(text(isDesktop ? "settings.picker.cancelled" : "settings.picker.desktopOnly"), true);

  const exportPlain = async () => {
    setBusy(true);
    try {
      const map = await exportAll();
      const count = Object.keys(map).length;
      const path = await saveTextAs(JSON.stringify(map, null, 2), plainBackupName(new Date()));
      if (path === null) {
        pickerNote();
        return;
      }
      await logActivity(`Exported backup (${count} keys) → ${path}`);
      showNote(text("settings.backup.exported", { n: count }));
    } catch {
      showNote(text("settings.backup.exportFail"), true);
    } finally {
      setBusy(false);
    }
  };

  const exportEncrypted = async (password: string) => {
    setPromptBusy(true);
    setPromptError(null);
    let sealed: string;
    let count: number;
    try {
      await flushEncryptedSave();
      const map = await exportAll();
      count = Object.keys(map).length;
      sealed = await backupEncrypt(JSON.stringify(map), password);
    } catch (reason) {
      setPromptError(`${text("settings.backup.exportFail")} ${failureText(reason)}`);
      setPromptBusy(false);
      return;
    }
    const path = await saveTextAs(sealed, encryptedBackupName(new Date()));
    setPromptBusy(false);
    setPrompt(null);
    if (path === null) {
      pickerNote();
      return;
    }
    await logActivity(`Exported ENCRYPTED backup (${count} keys) → ${path}`);
    showNote(text("settings.backup.encExported", { n: count }));
  };

  const offerRestore = (map: DataMap | null, name: string) => {
    if (map === null) showNote(text("settings.backup.invalid"), true);
    else setPending({ map, name, count: Object.keys(map).length });
  };

  const chooseRestoreFile = async () => {
    clearNote();
    setPending(null);
    const path = await pickFile([BACKUP_FILE_FILTER]);
    if (path === null) {
      pickerNote();
      return;
    }
    setBusy(true);
    const content = await readTextFile(path, WHOLE_FILE);
    setBusy(false);
    const name = fileNameOf(path);
    if (isEncryptedBackupText(content)) {
      setPromptError(null);
      setPrompt({ kind: "restore", blob: content.trim(), name });
      return;
    }
    offerRestore(parseBackupMap(content), name);
  };

  const openEncrypted = async (blob: string, name: string, password: string) => {
    setPromptBusy(true);
    setPromptError(null);
    let json: string;
    try {
      json = await backupDecrypt(blob, password);
    } catch {
      setPromptError(text("settings.backup.pw.wrong"));
      setPromptBusy(false);
      return;
    }
    setPromptBusy(false);
    setPrompt(null);
    offerRestore(parseBackupMap(json), name);
  };

  const confirmRestore = async () => {
    if (pending === null) return;
    setBusy(true);
    try {
      await restoreAll(pending.map);
    } catch {
      showNote(text("settings.backup.restoreFail"), true);
      setBusy(false);
      return;
    }
    // Written into the restored map, which also re-aims a save still pending from before.
    await logActivity(`Restored backup (${pending.count} keys) from ${pending.name}`);
    setPending(null);
    showNote(text("settings.backup.restored"));
    setTimeout(reloadPage, RELOAD_DELAY_MS);
  };

  return {
    busy,
    note,
    prompt,
    promptBusy,
    promptError,
    pending,
    exportBackup: () => {
      clearNote();
      if (encrypted) {
        setPromptError(null);
        setPrompt({ kind: "export" });
      } else void exportPlain();
    },
    chooseRestoreFile: () => void chooseRestoreFile(),
    submitPassword: (password) => {
      if (prompt?.kind === "export") void exportEncrypted(password);
      else if (prompt?.kind === "restore") void openEncrypted(prompt.blob, prompt.name, password);
    },
    cancelPrompt: () => {
      if (!promptBusy) setPrompt(null);
    },
    confirmRestore: () => void confirmRestore(),
    cancelRestore: () => setPending(null),
  };
}
