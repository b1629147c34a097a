import { useLang } from "../../../shell/useLang";
import { useFilesText } from "../hooks/useFilesText";
import type { SortMode } from "../model/entries";
import type { ClipboardItem } from "../model/operations";
import { Breadcrumbs } from "./Breadcrumbs";
import { SortMenu } from "./SortMenu";
import { Icon } from "../../../kit/Icon";
import "./toolbar.css";
import { SearchInput } from "../../../kit/SearchInput";

export type Presentation = "list" | "grid";

interface ToolbarProps {
  folder: string;
  search: string;
  clipboard: ClipboardItem | null;
  hiddenCount: number;
  showHidden: boolean;
  sortMode: SortMode;
  sortOpen: boolean;
  presentation: Presentation;
  onNavigate(path: string): void;
  onGoUp(): void;
  onSearch(text: string): void;
  onPickFolder(): void;
  onNewFolder(): void;
  onPaste(): void;
  onToggleHidden(): void;
  onSortOpen(open: boolean): void;
  onSort(mode: SortMode): void;
  onPresentation(presentation: Presentation): void;
  onFindDuplicates(): void;
  onReload(): void;
}

export function Toolbar(props: ToolbarProps) {
  const text = useFilesText();
  const { t } = useLang();
  const { clipboard } = props;
  const pasteTitle =
    clipboard === null
      ? ""
      : text("files.paste.title", {
          mode: clipboard.mode === "cut" ? text("files.paste.move") : text("files.paste.copy"),
          name: clipboard.entry.name,
        });
  return (
    <div className="files-toolbar">
      <div className="files-toolbar__row">
        <button type="button" className="iconbtn" title={text("files.goUp")} aria-label={text("files.goUp")} onClick={props.onGoUp}>
          <Icon name="arrow-up" size={16} />
        </button>
        <Breadcrumbs folder={props.folder} onNavigate={props.onNavigate} />
        <span className="files-toolbar__spacer" />
        <SearchInput value={props.search} onValueChange={props.onSearch} label={text("files.search.placeholder")} className="files-search" />
      </div>
      <div className="files-toolbar__row">
        <button type="button" className="tool-btn" title={text("files.pickFolder.title")} onClick={props.onPickFolder}>
          <Icon name="folder" size={14} />
          {text("files.pickFolder")}
        </button>
        <button type="button" className="tool-btn" title={text("files.newFolder.title")} onClick={props.onNewFolder}>
          <Icon name="plus-folder" size={14} />
          {text("files.newFolder")}
        </button>
        {clipboard !== null && (
          <button type="button" className="tool-btn tool-btn--accent" title={pasteTitle} onClick={props.onPaste}>
            <Icon name="paste" size={14} />
            {text("files.paste")}
          </button>
        )}
        <button
          type="button"
          className={props.showHidden ? "tool-btn on" : "tool-btn"}
          aria-pressed={props.showHidden}
          title={props.showHidden ? text("files.hidden.hideTitle") : text("files.hidden.showTitle")}
          onClick={props.onToggleHidden}
        >
          {props.showHidden ? <Icon name="eye" size={14} /> : <Icon name="eye-off" size={14} />}
          {text("files.hidden.show")}
          {props.hiddenCount > 0 && <span className="tool-btn__count">{props.hiddenCount}</span>}
        </button>
        <button
          type="button"
          className="tool-btn"
          title={t("files.dup.scanTitle", "Scan this folder for duplicate files")}
          onClick={props.onFindDuplicates}
        >
          <Icon name="duplicates" size={14} />
          {t("files.dup.find", "Find duplicates")}
        </button>
        <span className="files-toolbar__spacer" />
        <SortMenu mode={props.sortMode} open={props.sortOpen} onOpenChange={props.onSortOpen} onChange={props.onSort} />
        <div className="seg" role="group">
          <button
            type="button"
            className={props.presentation === "list" ? "seg__btn on" : "seg__btn"}
            aria-pressed={props.presentation === "list"}
            title={text("files.view.list")}
            aria-label={text("files.view.list")}
            onClick={() => props.onPresentation("list")}
          >
            <Icon name="list" size={15} />
          </button>
          <button
            type="button"
            className={props.presentation === "grid" ? "seg__btn on" : "seg__btn"}
            aria-pressed={props.presentation === "grid"}
            title={text("files.view.grid")}
            aria-label={text("files.view.grid")}
            onClick={() => props.onPresentation("grid")}
          >
            <Icon name="grid" size={15} />
          </button>
        </div>
        <button type="button" className="tool-btn" title={text("files.reloadList.title")} onClick={props.onReload}>
          <Icon name="reload" size={14} />
          {text("files.reload")}
        </button>
      </div>
    </div>
  );
}
