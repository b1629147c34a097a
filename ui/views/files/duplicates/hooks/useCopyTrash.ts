import { useState } from "react";
import type { DirEntry } from "../../../../platform/files";
import { trashPaths } from "../../../../platform/files";
import type { LineMessage } from "../../hooks/useMessageLine";
import { useMessageLine } from "../../hooks/useMessageLine";
import type { DuplicatesText } from "./useDuplicatesText";

export interface CopyTrash {
  /** The copy awaiting the Trash confirmation. */
  pending: DirEntry | null;
  message: LineMessage | null;
  ask(copy: DirEntry): void;
  dismiss(): void;
  confirm(): Promise<void>;
}

/** Moving one copy to the Trash after a confirmation; the outcome is told on the finder's message line. */
export function useCopyTrash(text: DuplicatesText, onTrashed: (copy: DirEntry) => void): CopyTrash {
  const [pending, setPending] = useState<DirEntry | null>(null);
  const [message, show] = useMessageLine();

  const confirm = async (): Promise<void> => {
    const copy = pending;
    setPending(null);
    if (copy === null) return;
    try {
      await trashPaths([copy.path]);
    } catch (failure) {
      show(failure instanceof Error ? failure.message : String(failure), true);
      return;
    }
    show(text("files.toast.movedTrashOne", { name: copy.name }));
    onTrashed(copy);
  };

  return { pending, message, ask: setPending, dismiss: () => setPending(null), confirm };
}
