import { useState } from "react";
import type { DirEntry, TrashedItem } from "../../../../platform/files";
import { restoreFromTrash, trashPaths } from "../../../../platform/files";
import type { LineMessage } from "../../hooks/useMessageLine";
import { useMessageLine } from "../../hooks/useMessageLine";
import type { DuplicatesText } from "./useDuplicatesText";

/** The copy last moved to the Trash, with the Trash's records that can put it back. */
export interface TrashedCopy {
  copy: DirEntry;
  records: readonly TrashedItem[];
}

export interface CopyTrash {
  /** The copy awaiting the Trash confirmation. */
  pending: DirEntry | null;
  message: LineMessage | null;
  /** The last copy moved to the Trash while it can still be put back from here. */
  undoable: TrashedCopy | null;
  ask(copy: DirEntry): void;
  dismiss(): void;
  confirm(): Promise<void>;
  undo(): Promise<void>;
}

export interface CopyTrashEvents {
  onTrashed(copy: DirEntry): void;
  onPutBack(copy: DirEntry): void;
}

function sentence(failure: unknown): string {
  return failure instanceof Error ? failure.message : String(failure);
}

/**
 * Moving one copy to the Trash after a confirmation, and putting the last one back; the outcome
 * is told on the finder's message line.
 */
export function useCopyTrash(text: DuplicatesText, { onTrashed, onPutBack }: CopyTrashEvents): CopyTrash {
  const [pending, setPending] = useState<DirEntry | null>(null);
  const [undoable, setUndoable] = useState<TrashedCopy | null>(null);
  const [message, show] = useMessageLine();

  const confirm = async (): Promise<void> => {
    const copy = pending;
    setPending(null);
    if (copy === null) return;
    let records: TrashedItem[];
    try {
      records = await trashPaths([copy.path]);
    } catch (failure) {
      show(sentence(failure), true);
      return;
    }
    show(text("files.toast.movedTrashOne", { name: copy.name }));
    // A Trash on another disk keeps no record here: that copy is put back from the system Trash.
    setUndoable(records.length > 0 ? { copy, records } : null);
    onTrashed(copy);
  };

  const undo = async (): Promise<void> => {
    const trashed = undoable;
    setUndoable(null);
    if (trashed === null) return;
    try {
      for (const record of trashed.records) await restoreFromTrash(record.trashInfo);
    } catch (failure) {
      show(sentence(failure), true);
      return;
    }
    show(text("files.toast.putBackOne", { name: trashed.copy.name }));
    onPutBack(trashed.copy);
  };

  return { pending, message, undoable, ask: setPending, dismiss: () => setPending(null), confirm, undo };
}
