import { useEffect, useState } from "react";
import { dataFilePathText, revealDataFolder } from "../../../data/dataLocation";
import { isDesktop } from "../../../platform/host";
import { useBackupFlow } from "../hooks/useBackupFlow";
import { useDataFolderUsage } from "../hooks/useDataFolderUsage";
import { useSettingsText } from "../hooks/useSettingsText";
import { BackupPasswordDialog } from "./BackupPasswordDialog";
import { RecoveryCodeDialog } from "./RecoveryCodeDialog";
import { SettingRow } from "./SettingRow";
import { StatusNote } from "./StatusNote";
import { StorageLine } from "./StorageLine";

interface BackupRowProps {
  encrypted: boolean;
  /** The data layer cannot read the encrypted map on this machine. */
  locked?: boolean;
  /** Called once a restore replaced an unreadable encrypted file. */
  onReplaced?: () => void;
}

/** Export and restore of the whole data map, and where it lives on disk. */
export function BackupRow({ encrypted, locked = false, onReplaced }: BackupRowProps) {
  const text = useSettingsText();
  const flow = useBackupFlow(encrypted, locked, onReplaced);
  const usage = useDataFolderUsage(encrypted);
  const [dataPath, setDataPath] = useState<string | null>(null);
  useEffect(() => {
    let live = true;
    void dataFilePathText().then((path) => live && setDataPath(path));
    return () => {
      live = false;
    };
  }, []);
  const disabled = flow.busy || flow.promptBusy;

  return (
    <SettingRow
      row="backup"
      title={text("settings.backup.title")}
      description={
        <>
          {text("settings.backup.desc")}
          {encrypted && <span className="settings-row__extra">{text("settings.backup.encNote")}</span>}
        </>
      }
    >
      <p className="settings-path">
        <code data-testid="data-path">{dataPath ?? "…"}</code>
        <span className="badge">{text("settings.backup.onDisk")}</span>
      </p>
      {usage !== null && usage.dirBytes > 0 && <StorageLine usage={usage} />}
      <div className="settings-buttons">
        <button type="button" className="pill pill--accent" disabled={disabled} onClick={flow.exportBackup}>
          {text("settings.backup.export")}
        </button>
        <button type="button" className="pill" disabled={disabled} onClick={flow.chooseRestoreFile}>
          {text("settings.backup.restore")}
        </button>
        {isDesktop && (
          <button type="button" className="pill" disabled={disabled} onClick={() => void revealDataFolder()}>
            {text("settings.backup.reveal")}
          </button>
        )}
      </div>
      {flow.pending !== null && (
        <div className="settings-confirm" role="group" data-testid="restore-confirm">
          <p>{text("settings.backup.confirm", { name: flow.pending.name, n: flow.pending.count })}</p>
          {locked && <p>{text("settings.backup.confirmLocked")}</p>}
          <div className="settings-buttons">
            <button type="button" className="pill pill--danger" disabled={disabled} onClick={flow.confirmRestore}>
              {text("settings.backup.confirmYes")}
            </button>
            <button type="button" className="pill" disabled={disabled} onClick={flow.cancelRestore}>
              {text("common.cancel")}
            </button>
          </div>
        </div>
      )}
      <StatusNote note={flow.note} />
      {flow.newCode !== null && <RecoveryCodeDialog code={flow.newCode} onDone={flow.finishNewCode} />}
      {flow.prompt !== null && (
        <BackupPasswordDialog
          title={text(flow.prompt.kind === "export" ? "settings.backup.pw.exportTitle" : "settings.backup.pw.restoreTitle")}
          intro={text(flow.prompt.kind === "export" ? "settings.backup.pw.exportIntro" : "settings.backup.pw.restoreIntro")}
          okLabel={text(flow.prompt.kind === "export" ? "settings.backup.pw.ok" : "settings.backup.pw.restoreOk")}
          confirm={flow.prompt.kind === "export"}
          busy={flow.promptBusy}
          error={flow.promptError}
          onSubmit={flow.submitPassword}
          onCancel={flow.cancelPrompt}
        />
      )}
    </SettingRow>
  );
}
