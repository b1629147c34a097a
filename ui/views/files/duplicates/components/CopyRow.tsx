import type { DirEntry } from "../../../../platform/files";
import { openWithDefaultApp, revealInFolder } from "../../../../platform/opener";
import type { DuplicatesText } from "../hooks/useDuplicatesText";
import { Icon } from "../../../../kit/Icon";

/** One copy: its full path and what can be done with it. */
export function CopyRow({ copy, text, onTrash }: { copy: DirEntry; text: DuplicatesText; onTrash(copy: DirEntry): void }) {
  return (
    <li className="dup-copy" data-path={copy.path}>
      <span className="kit-ellipsis dup-copy__path" title={copy.path}>
        {copy.path}
      </span>
      <button type="button" className="kit-text-button dup-action" title={text("files.ctx.reveal")} onClick={() => void revealInFolder(copy.path)}>
        <Icon name="reveal" size={13} />
        {text("files.reveal")}
      </button>
      <button type="button" className="kit-text-button dup-action" title={text("files.ctx.openExternal")} onClick={() => void openWithDefaultApp(copy.path)}>
        <Icon name="external" size={13} />
        {text("files.open")}
      </button>
      <button type="button" className="kit-text-button dup-action dup-action--danger" title={text("files.moveToTrash")} onClick={() => onTrash(copy)}>
        <Icon name="trash" size={13} />
        {text("files.trash")}
      </button>
    </li>
  );
}
