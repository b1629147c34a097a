import { homeDir } from "../../platform/files";
import { pickFolder } from "../../platform/dialogs";
import { LockedNotice } from "../../shell/LockedNotice";
import { FilesBrowser } from "./FilesBrowser";
import { FirstRunCard, LoadingCard } from "./components/FirstRunCard";
import { useFilesText } from "./hooks/useFilesText";
import { useWorkspaceRoot } from "./hooks/useWorkspaceRoot";
import "./files.css";

/** Files: choose a workspace root once, then browse, preview and manage the real files under it. */
export function FilesView() {
  const text = useFilesText();
  const workspace = useWorkspaceRoot();
  const chooseFolder = () => void pickFolder().then(workspace.chooseRoot);

  if (workspace.status === "reading") {
    return (
      <section className="files-view files-view--card">
        <LoadingCard />
      </section>
    );
  }
  // A locked start is no first start: the chosen root is in the locked data, and a root chosen now
  // could not be kept.
  if (workspace.status === "locked") {
    return (
      <section className="files-view files-view--card">
        <LockedNotice body={text("files.locked.desc")} />
      </section>
    );
  }
  if (workspace.status === "none") {
    return (
      <section className="files-view files-view--card">
        <FirstRunCard onChoose={chooseFolder} onUseHome={() => void homeDir().then(workspace.chooseRoot)} />
      </section>
    );
  }
  return <FilesBrowser root={workspace.root} onChooseRoot={chooseFolder} />;
}
