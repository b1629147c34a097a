import { useState } from "react";
import type { DataMap } from "../../../data/dataMap";
import { flushEncryptedSave } from "../../../data/encryptedWriter";
import { restoreOverUnreadable } from "../../../data/encryptionSwitch";
import { DataLayerError } from "../../../data/errors";
import { exportAll, restoreAll } from "../../../data/wholeMap";
import { saveExport } from "../../../export/save";
import { pickFile } from "../../../platform/dialogs";
import { backupDecrypt, backupEncrypt } from "../../../platform/enc";
import { readTextFile } from "../../../platform/files";
import { isDesktop } from "../../../platform/host";
import { logActivity } from "../model/activityLog";
import { forgetRecoveryCode, holdRecoveryCode } from "../model/heldRecoveryCode";
import {
  BACKUP_FILE_FILTER,
  encryptedBackupName,
  failureText,
  fileNameOf,
  isEncryptedBackupText,
  parseBackupMap,
  plainBackupName,
} from "../model/backupFiles";
import { RELOAD_DELAY_MS, reloadPage } from "../model/reloadPage";
import type { Note } from "./useTransientNote";
import { useTransientNote } from "./useTransientNote";
import { useSettingsText } from "./useSettingsText";
import { useHeldRecoveryCode } from "./useHeldRecoveryCode";
import { useStillShown } from "./useStillShown";
import { useNav } from "../../../shell/useNav";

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
  /** The new recovery code after a restore replaced an unreadable encrypted file; shown once. */
  newCode: string | null;
  exportBackup: () => void;
  chooseRestoreFile: () => void;
  submitPassword: (password: string) => void;
  cancelPrompt: () => void;
  confirmRestore: () => void;
  cancelRestore: () => void;
  /** The new code was seen: the page reloads onto the restored data. */
  finishNewCode: () => void;
}

/** The host's sentence for a wrong backup password; any other failure is shown as the host says. */
const WRONG_BACKUP_PASSWORD = "wrong password for this backup";

/** The whole file has to be read: a backup has no size limit. */
const WHOLE_FILE = Number.MAX_SAFE_INTEGER;

/**
 * Export (plain, or password-protected while encryption is on) and restore with confirmation.
 * Passwords go only to the host's backup commands; nothing of them is kept or logged. While the
 * data is locked, export is refused (a backup of nothing is no backup) and a restore replaces the
 * unreadable encrypted file, under a new recovery code.
 */
export function useBackupFlow(encrypted: boolean, locked: boolean, onReplaced?: () => void): BackupFlow {
  const text = useSettingsText();
  const [busy, setBusy] = useState(false);
  const [note, showNote, clearNote] = useTransientNote();
  const [prompt, setPrompt] = useState<PasswordPrompt | null>(null);
  const [promptBusy, setPromptBusy] = useState(false);
  const [promptError, setPromptError] = useState<string | null>(null);
  const [pending, setPending] = useState<PendingRestore | null>(null);
  const newCode = useHeldRecoveryCode("restore");
  const { navigate } = useNav();
  const shown = useStillShown();

  const pickerNote = () => showNote(text(isDesktop ? "settings.picker.cancelled" : "settings.picker.desktopOnly"), true);

  const isLockedError = (reason: unknown) => reason instanceof DataLayerError && reason.code === "store-locked";

  const exportPlain = async () => {
    setBusy(true);
    try {
      const map = await exportAll();
      const count = Object.keys(map).length;
      // The export holds the whole data map: only its owner may read the file.
      const saved = await saveExport(JSON.stringify(map, null, 2), plainBackupName(new Date()), { secret: true });
      if (saved.status === "cancelled") {
        pickerNote();
        return;
      }
      // A write the host refused (a full disk, a folder without rights) is a failure, not a cancel.
      if (saved.status === "failed") {
        showNote(`${text("settings.backup.exportFail")} ${saved.message}`, true);
        return;
      }
      await logActivity(`Exported backup (${count} keys) → ${saved.path}`);
      showNote(text("settings.backup.exported", { n: count }));
    } catch (reason) {
      if (isLockedError(reason)) showNote(text("settings.backup.locked"), true);
      else showNote(`${text("settings.backup.exportFail")} ${failureText(reason)}`, true);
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
      setPromptError(
        isLockedError(reason) ? text("settings.backup.locked") : `${text("settings.backup.exportFail")} ${failureText(reason)}`,
      );
      setPromptBusy(false);
      return;
    }
    const saved = await saveExport(sealed, encryptedBackupName(new Date()), { secret: true });
    setPromptBusy(false);
    if (saved.status === "failed") {
      setPromptError(`${text("settings.backup.exportFail")} ${saved.message}`);
      return;
    }
    setPrompt(null);
    if (saved.status === "cancelled") {
      pickerNote();
      return;
    }
    await logActivity(`Exported ENCRYPTED backup (${count} keys) → ${saved.path}`);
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
    } catch (reason) {
      // Every failure reads as the wrong-password sentence; one that is not a wrong password (a
      // newer version, text that is not a backup) adds the host's words after it.
      const said = failureText(reason);
      const wrong = text("settings.backup.pw.wrong");
      setPromptError(said === WRONG_BACKUP_PASSWORD ? wrong : `${wrong} ${said}`);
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
    if (locked) {
      await replaceUnreadable(pending);
      return;
    }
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
    setTimeout(() => void reloadPage(), RELOAD_DELAY_MS);
  };

  /** The locked file cannot take the restored map: a new file under a new key replaces it. */
  const replaceUnreadable = async (restoring: PendingRestore) => {
    let code: string;
    try {
      code = await restoreOverUnreadable(restoring.map);
    } catch (reason) {
      showNote(`${text("settings.backup.restoreFail")} ${failureText(reason)}`, true);
      setBusy(false);
      return;
    }
    // Nothing below can fail: the new code must reach the user.
    await logActivity(`Restored backup (${restoring.count} keys) from ${restoring.name}`);
    setPending(null);
    holdRecoveryCode("restore", code);
    onReplaced?.();
    // Left while the host worked: Settings comes back with the code, which cannot be shown later.
    if (!shown.current) navigate("settings");
  };

  return {
    busy,
    note,
    prompt,
    promptBusy,
    promptError,
    pending,
    newCode,
    exportBackup: () => {
      clearNote();
      if (locked) {
        showNote(text("settings.backup.locked"), true);
        return;
      }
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
    finishNewCode: () => {
      forgetRecoveryCode();
      showNote(text("settings.backup.restored"));
      setTimeout(() => void reloadPage(), RELOAD_DELAY_MS);
    },
  };
}
