import { useCallback, useEffect, useRef, useState } from "react";
import { raiseToast } from "../../../data/events";
import type { DirEntry, TrashedItem } from "../../../platform/files";
import { copyPath, createDir, movePath, renamePath, restoreFromTrash, trashPaths } from "../../../platform/files";
import type { FilesText } from "./useFilesText";
import type { ClipboardItem } from "../model/operations";
import { clipboardAfterPaste, planPaste } from "../model/operations";

export interface FileOperationsDeps {
  text: FilesText;
  folder: string;
  showMessage(text: string, error?: boolean): void;
  reload(): void;
  /** Entries that left their place (trashed or renamed): the preview and selection let go of them. */
  onGone(paths: readonly string[], trashed: boolean): void;
}

export interface FileOperations {
  clipboard: ClipboardItem | null;
  setClipboard(item: ClipboardItem | null): void;
  /** Answers whether the host accepted, so the name dialog knows whether to close. */
  createFolder(name: string): Promise<boolean>;
  rename(entry: DirEntry, name: string): Promise<boolean>;
  paste(): Promise<void>;
  trash(entries: readonly DirEntry[]): Promise<void>;
  /** Items moved to the Trash elsewhere (the duplicate finder): the clipboard, preview and selection let go of them. */
  forgetTrashed(paths: readonly string[]): void;
  busy: boolean;
}

function sentence(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/** The changing operations, each answered by one message line; the host's sentence on a failure. */
export function useFileOperations({ text, folder, showMessage, reload, onGone }: FileOperationsDeps): FileOperations {
  const [clipboard, setClipboard] = useState<ClipboardItem | null>(null);
  const [busy, setBusy] = useState(false);
  // An Undo pressed after the view closed still puts the items back; only its answer goes to a
  // toast instead of the closed view's message line.
  const shown = useRef(false);
  useEffect(() => {
    shown.current = true;
    return () => {
      shown.current = false;
    };
  }, []);
  const latest = useRef({ showMessage, reload });
  useEffect(() => {
    latest.current = { showMessage, reload };
  });

  const putBack = useCallback(
    async (items: readonly TrashedItem[]) => {
      const failures: string[] = [];
      let restored = 0;
      for (const item of items) {
        try {
          await restoreFromTrash(item.trashInfo);
          restored++;
        } catch (error) {
          failures.push(sentence(error));
        }
      }
      const name = items[0]?.path.split("/").pop() ?? "";
      const answer =
        failures.length > 0
          ? failures.join(" ")
          : restored === 1
            ? text("files.toast.putBackOne", { name })
            : text("files.toast.putBackMany", { n: restored.toLocaleString("en-US") });
      if (shown.current) {
        latest.current.showMessage(answer, failures.length > 0);
        latest.current.reload();
      } else {
        raiseToast({ title: answer });
      }
    },
    [text],
  );

  // A clipboard entry that left its place cannot be pasted any more.
  const gone = useCallback(
    (paths: readonly string[], trashed: boolean) => {
      setClipboard((held) => (held !== null && paths.includes(held.entry.path) ? null : held));
      onGone(paths, trashed);
    },
    [onGone],
  );

  const run = useCallback(
    async (work: () => Promise<string>): Promise<boolean> => {
      setBusy(true);
      try {
        showMessage(await work());
        reload();
        return true;
      } catch (error) {
        showMessage(sentence(error), true);
        return false;
      } finally {
        setBusy(false);
      }
    },
    [reload, showMessage],
  );

  const createFolder = useCallback(
    (name: string) =>
      run(async () => {
        await createDir(folder, name);
        return text("files.toast.folderCreated", { name: name.trim() });
      }),
    [folder, run, text],
  );

  const rename = useCallback(
    (entry: DirEntry, name: string) =>
      run(async () => {
        await renamePath(entry.path, name);
        gone([entry.path], false);
        return text("files.toast.renamed");
      }),
    [gone, run, text],
  );

  const paste = useCallback(async () => {
    if (clipboard === null) return;
    const plan = planPaste(clipboard, folder);
    if (plan.action === "refuse") {
      showMessage(text("files.paste.intoItself"), true);
      return;
    }
    const name = clipboard.entry.name;
    await run(async () => {
      if (plan.action === "move") {
        await movePath(plan.from, plan.toDir);
        onGone([plan.from], false);
      } else {
        await copyPath(plan.from, plan.toDir);
      }
      setClipboard(clipboardAfterPaste(clipboard));
      return text(plan.action === "move" ? "files.toast.moved" : "files.toast.copied", { name });
    });
  }, [clipboard, folder, onGone, run, showMessage, text]);

  const trash = useCallback(
    async (entries: readonly DirEntry[]) => {
      if (entries.length === 0) return;
      const paths = entries.map((entry) => entry.path);
      try {
        const trashed = await trashPaths(paths);
        gone(paths, true);
        showMessage(
          entries.length === 1
            ? text("files.toast.movedTrashOne", { name: entries[0].name })
            : text("files.toast.movedTrashMany", { n: entries.length.toLocaleString("en-US") }),
        );
        if (trashed.length > 0) {
          const what =
            trashed.length === 1
              ? `“${trashed[0].path.split("/").pop() ?? ""}”`
              : text("files.undoTrash.many", { n: trashed.length.toLocaleString("en-US") });
          raiseToast({
            title: text("files.undoTrash.title"),
            body: what,
            action: {
              label: text("files.undo"),
              ariaLabel: text("files.undo.aria", { what }),
              run: () => void putBack(trashed),
            },
          });
        }
      } catch (error) {
        showMessage(sentence(error), true);
      }
      // The folder is read again either way: a partial failure may still have moved some items.
      reload();
    },
    [gone, putBack, reload, showMessage, text],
  );

  const forgetTrashed = useCallback((paths: readonly string[]) => gone(paths, true), [gone]);

  return { clipboard, setClipboard, createFolder, rename, paste, trash, forgetTrashed, busy };
}
