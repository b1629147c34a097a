import type { DirEntry } from "../../../platform/files";
import type { FolderTree as TreeState } from "../hooks/useFolderTree";
import { useFilesText } from "../hooks/useFilesText";
import { lastComponent } from "../model/display";
import { Icon } from "../../../kit/Icon";
import "../../../kit/surfaces.css";

interface FolderTreeProps {
  root: string;
  current: string;
  tree: TreeState;
  hidden: ReadonlySet<string>;
  showHidden: boolean;
  tally: { items: number; folders: number; files: number };
  onNavigate(path: string): void;
  onReload(): void;
  onAddFolder(): void;
}

interface NodeProps extends Omit<FolderTreeProps, "root" | "tally" | "onReload" | "onAddFolder"> {
  path: string;
  label: string;
  level: number;
  isRoot: boolean;
  folders: readonly DirEntry[] | undefined;
}

function TreeNode({ path, label, level, isRoot, folders, current, tree, hidden, showHidden, onNavigate }: NodeProps) {
  const text = useFilesText();
  const open = tree.expanded.has(path);
  const fetching = tree.fetching.has(path);
  const isHidden = hidden.has(path);
  const kids = (folders ?? []).filter((folder) => showHidden || !hidden.has(folder.path));
  const state = [current === path ? "here" : "", open && folders !== undefined && kids.length === 0 ? "empty" : ""].filter(Boolean).join(" ");
  const title = isHidden ? `${path} (${text("files.hidden.badge")})` : path;
  return (
    <li role="treeitem" aria-expanded={open} aria-selected={current === path}>
      <div className="tree-node" data-state={state} data-path={path} style={{ paddingLeft: 10 + 15 * level }}>
        <button
          type="button"
          className="tree-node__chevron"
          title={open ? text("files.tree.collapse") : text("files.tree.expand")}
          aria-label={open ? text("files.tree.collapse") : text("files.tree.expand")}
          onClick={() => tree.toggle(path)}
        >
          {fetching ? <Icon name="reload" size={12} className="spin" /> : open ? <Icon name="chevron-down" size={12} /> : <Icon name="chevron-right" size={12} />}
        </button>
        <button type="button" className="tree-node__name" title={title} onClick={() => onNavigate(path)}>
          <Icon name="folder" size={15} />
          <span className="tree-node__label">{isRoot ? label || text("files.rootFolder") : label}</span>
          {isHidden && <span className="hidden-badge">{text("files.hidden.badge")}</span>}
        </button>
      </div>
      {open && kids.length > 0 && (
        <ul role="group">
          {kids.map((folder) => (
            <TreeNode
              key={folder.path}
              path={folder.path}
              label={folder.name}
              level={level + 1}
              isRoot={false}
              folders={tree.children.get(folder.path)}
              current={current}
              tree={tree}
              hidden={hidden}
              showHidden={showHidden}
              onNavigate={onNavigate}
            />
          ))}
        </ul>
      )}
    </li>
  );
}

/** The workspace's folders, opened node by node, with the current folder's tally at its foot. */
export function FolderTree({ root, current, tree, hidden, showHidden, tally, onNavigate, onReload, onAddFolder }: FolderTreeProps) {
  const text = useFilesText();
  return (
    <nav className="files-tree" aria-label={text("files.tree.folders")}>
      <header className="files-tree__head">
        <span className="kit-section-label files-tree__title">{text("files.tree.folders")}</span>
        <button type="button" className="iconbtn" title={text("files.addFolder.title")} aria-label={text("files.addFolder")} onClick={onAddFolder}>
          <Icon name="plus-folder" size={15} />
        </button>
        <button type="button" className="iconbtn" title={text("files.reload")} aria-label={text("files.reload")} onClick={onReload}>
          <Icon name="reload" size={15} />
        </button>
      </header>
      <ul className="files-tree__nodes" role="tree">
        <TreeNode
          path={root}
          label={lastComponent(root)}
          level={0}
          isRoot
          folders={tree.rootChildren}
          current={current}
          tree={tree}
          hidden={hidden}
          showHidden={showHidden}
          onNavigate={onNavigate}
        />
      </ul>
      <footer className="files-tree__foot">
        <div className="files-tree__root" title={root}>
          {text("files.foot.root")} <b>{lastComponent(root) || "—"}</b>
        </div>
        <div>{text("files.foot.counts", { n: tally.items.toLocaleString("en-US"), d: tally.folders.toLocaleString("en-US"), f: tally.files.toLocaleString("en-US") })}</div>
      </footer>
    </nav>
  );
}
