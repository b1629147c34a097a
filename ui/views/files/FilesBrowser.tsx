import type { KeyboardEvent } from "react";
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { usePaneWidth } from "../../data/usePaneWidth";
import { useSetting } from "../../data/useSetting";
import type { DirEntry } from "../../platform/files";
import { openWithDefaultApp, revealInFolder } from "../../platform/opener";
import { parentDir } from "../../platform/paths";
import { AssistantPanel } from "./assistant/AssistantPanel";
import { useDocumentAssistant } from "./assistant/hooks/useDocumentAssistant";
import { BulkBar } from "./components/BulkBar";
import { ContextMenu } from "./components/ContextMenu";
import { FileGrid } from "./components/FileGrid";
import { FileList } from "./components/FileList";
import { FilterChips } from "./components/FilterChips";
import { FolderTree } from "./components/FolderTree";
import { MessageLine } from "./components/MessageLine";
import type { NameRequest } from "./components/NameDialog";
import { NameDialog } from "./components/NameDialog";
import { PreviewPane } from "./components/PreviewPane";
import { Splitter } from "./components/Splitter";
import type { Presentation } from "./components/Toolbar";
import { Toolbar } from "./components/Toolbar";
import { TrashDialog } from "./components/TrashDialog";
import { DuplicateFinder } from "./duplicates/DuplicateFinder";
import { useFileOperations } from "./hooks/useFileOperations";
import { useFilesText } from "./hooks/useFilesText";
import { useFolderListing } from "./hooks/useFolderListing";
import { useFolderTree } from "./hooks/useFolderTree";
import { useGlobalKeys } from "./hooks/useGlobalKeys";
import { useHideList } from "./hooks/useHideList";
import { useMessageLine } from "./hooks/useMessageLine";
import { usePreviewText } from "./hooks/usePreviewText";
import { useShownEntries } from "./hooks/useShownEntries";
import type { SortMode } from "./model/entries";
import { isSortMode, keepShown, modeOfSort, sortOfMode, spaceTarget, tally } from "./model/entries";
import type { EntryActions } from "./model/entryActions";
import type { KindFilter } from "./model/kinds";
import type { ListKeyCommand } from "./model/listKeys";
import { editsText, listKeyCommand } from "./model/listKeys";
import { lastComponent } from "./model/display";
import { Button } from "../../kit/Button";
import { EmptyState } from "../../kit/EmptyState";
import { nextSelection } from "../../kit/tableSelection";
import { isDesktop } from "../../platform/host";
import { useNavTarget } from "../../shell/useNavTarget";
import { LIST_ROW_HEIGHT } from "./components/FileList";

const isPresentation = (value: unknown): value is Presentation => value === "list" || value === "grid";
const isBoolean = (value: unknown): value is boolean => typeof value === "boolean";
const NO_SELECTION: ReadonlySet<string> = new Set();

interface MenuState {
  entry: DirEntry;
  x: number;
  y: number;
}

/** Browsing a chosen workspace: tree, list or grid, preview and assistant. */
export function FilesBrowser({ root, onChooseRoot }: { root: string; onChooseRoot(): void }) {
  const text = useFilesText();
  const [folder, setFolder] = useState(root);
  const [reloads, setReloads] = useState(0);
  const [search, setSearch] = useState("");
  const [kind, setKind] = useState<KindFilter>("all");
  const [selection, setSelection] = useState<ReadonlySet<string>>(NO_SELECTION);
  const [cursor, setCursor] = useState<string | null>(null);
  // Where a Shift range of the grid starts: the entry last moved to without Shift.
  const anchor = useRef<string | null>(null);
  const [previewed, setPreviewed] = useState<DirEntry | null>(null);
  const [nameRequest, setNameRequest] = useState<(NameRequest & { target: DirEntry | null }) | null>(null);
  const [trashRequest, setTrashRequest] = useState<readonly DirEntry[] | null>(null);
  const [menu, setMenu] = useState<MenuState | null>(null);
  const [sortOpen, setSortOpen] = useState(false);
  const [duplicatesOpen, setDuplicatesOpen] = useState(false);
  const [presentation, setPresentation] = useSetting<Presentation>("files.view", "list", { isValid: isPresentation });
  const [sortMode, setSortMode] = useSetting<SortMode>("files.sort", 0, { isValid: isSortMode });
  // A second click on the sorted column's header turns the order round for this visit.
  const [reversed, setReversed] = useState(false);
  const sort = useMemo(() => sortOfMode(sortMode, reversed), [sortMode, reversed]);
  const [showHidden, setShowHidden] = useSetting<boolean>("files.hidden.show", false, { isValid: isBoolean });
  const { hidden, hide, unhide } = useHideList();
  const [message, showMessage] = useMessageLine();
  const treePane = usePaneWidth("files.treeW", 210, 150, 460);
  const aiPane = usePaneWidth("files.aiW", 318, 240, 560, { direction: -1 });
  const listRef = useRef<HTMLDivElement>(null);
  const assistant = useDocumentAssistant(text);

  // A newly chosen root is where browsing continues.
  useEffect(() => setFolder(root), [root]);

  const reload = useCallback(() => setReloads((count) => count + 1), []);
  const listing = useFolderListing(folder, reloads);
  const tree = useFolderTree(root, reloads);
  const entries = listing.folder === folder ? listing.entries : [];
  const loading = listing.loading || listing.folder !== folder;
  const { shown: table, counts } = useShownEntries(entries, { sort, search, kind, hidden, showHidden });
  const shown = table.rows;
  const preview = usePreviewText(previewed);
  const folderTally = useMemo(() => tally(entries), [entries]);

  // A new listing starts with nothing selected; afterwards the selection follows what is shown.
  useEffect(() => {
    setSelection(NO_SELECTION);
    setCursor(null);
    anchor.current = null;
  }, [folder, reloads]);
  useEffect(() => setSelection((current) => keepShown(current, shown)), [shown]);

  const selectedShown = useMemo(
    () => (selection.size === 0 ? [] : shown.filter((entry) => selection.has(entry.path))),
    [selection, shown],
  );

  const navigate = useCallback((path: string) => setFolder(path), []);

  // Opened from the search palette: the file's folder, unfiltered, with the file selected and
  // previewed once the listing is in.
  const [revealing, setRevealing] = useState<string | null>(null);
  useNavTarget("files", (target) => {
    if (target.recordId === undefined) return;
    setSearch("");
    setKind("all");
    setFolder(parentDir(target.recordId));
    setRevealing(target.recordId);
  });
  useEffect(() => {
    if (revealing === null || loading || listing.folder !== parentDir(revealing)) return;
    setRevealing(null);
    const index = shown.findIndex((entry) => entry.path === revealing);
    const entry = shown[index];
    if (entry === undefined) return;
    setSelection(new Set([entry.path]));
    setCursor(entry.path);
    if (!entry.is_dir) setPreviewed(entry);
    const list = listRef.current;
    if (list !== null) list.scrollTop = Math.max(0, index * LIST_ROW_HEIGHT - list.clientHeight / 2);
  }, [revealing, loading, listing.folder, shown]);
  const operations = useFileOperations({
    text,
    folder,
    showMessage,
    reload,
    onGone: useCallback(
      (paths: readonly string[], trashed: boolean) => {
        setPreviewed((current) => (current !== null && paths.includes(current.path) ? null : current));
        if (trashed) {
          setSelection(NO_SELECTION);
          assistant.dropPaths(paths);
        }
      },
      [assistant],
    ),
  });

  const hideEntries = useCallback(
    (paths: readonly string[]) => {
      hide(paths);
      setSelection((current) => new Set([...current].filter((path) => !paths.includes(path))));
      setPreviewed((current) => (current !== null && paths.includes(current.path) ? null : current));
    },
    [hide],
  );

  const askAbout = useCallback(
    (entry: DirEntry) => {
      if (entry.is_dir) return;
      setPreviewed(entry);
      assistant.summarize(entry, root);
    },
    [assistant, root],
  );

  const actions: EntryActions = useMemo(
    () => ({
      preview(entry) {
        if (!entry.is_dir) setPreviewed(entry);
      },
      toggle(entry) {
        setSelection((current) => {
          const next = new Set(current);
          if (!next.delete(entry.path)) next.add(entry.path);
          return next;
        });
        setCursor(entry.path);
        anchor.current = entry.path;
      },
      quickLook(entry) {
        setCursor(entry.path);
        anchor.current = entry.path;
        if (entry.is_dir) navigate(entry.path);
        else setPreviewed(entry);
      },
      open(entry) {
        if (entry.is_dir) navigate(entry.path);
        else void openWithDefaultApp(entry.path);
      },
      menu(entry, x, y) {
        setSortOpen(false);
        setMenu({ entry, x, y });
      },
    }),
    [navigate],
  );

  useGlobalKeys({
    onEscape: () => setPreviewed(null),
    onSpace: () => {
      const target = spaceTarget(shown, selection);
      if (target !== null) setPreviewed(target);
    },
  });

  const runListCommand = (command: ListKeyCommand, atCursor: DirEntry | undefined) => {
    switch (command.kind) {
      case "move": {
        // The table's selection rule: Shift selects the range from the anchor to the entry moved to.
        const ids = { count: shown.length, idAt: (index: number) => shown[index].path, indexOf: (path: string) => shown.findIndex((entry) => entry.path === path) };
        const next = nextSelection(
          { selection, anchor: anchor.current ?? cursor, focus: cursor },
          { kind: "move", index: command.index, shift: command.extend, toggle: false },
          ids,
        );
        anchor.current = next.anchor;
        setCursor(next.focus);
        setSelection(next.selection);
        break;
      }
      case "open":
        if (atCursor) actions.open(atCursor);
        break;
      case "rename":
        if (atCursor) setNameRequest({ mode: "rename", initial: atCursor.name, target: atCursor });
        break;
      case "trash": {
        const chosen = selectedShown.length > 0 ? selectedShown : atCursor ? [atCursor] : [];
        if (chosen.length > 0) setTrashRequest(chosen);
        break;
      }
      case "selectAll":
        setSelection(new Set(shown.map((entry) => entry.path)));
        break;
      case "goUp":
        navigate(parentDir(folder));
        break;
    }
  };

  // The grid's keys; the list moves, selects and opens by itself.
  const onGridKey = (event: KeyboardEvent<HTMLDivElement>, rowStep: number) => {
    const command = listKeyCommand(event, shown, cursor, rowStep);
    if (command === null) return;
    event.preventDefault();
    runListCommand(command, shown.find((entry) => entry.path === cursor));
  };
  const onTableKey = (event: KeyboardEvent<HTMLDivElement>, focused: DirEntry | null) => {
    const command = listKeyCommand(event, shown, focused?.path ?? null, 1);
    if (command === null || command.kind === "move" || command.kind === "open" || command.kind === "selectAll") return;
    event.preventDefault();
    runListCommand(command, focused ?? undefined);
  };

  // F2 and Delete work wherever the focus is inside the view (the tree, the toolbar, the preview),
  // except in a text field; keys pressed in a menu or dialog over the view are theirs.
  const onViewKey = (event: KeyboardEvent<HTMLElement>) => {
    if (event.key !== "F2" && event.key !== "Delete") return;
    if (event.defaultPrevented || event.altKey || event.ctrlKey || event.metaKey) return;
    if (!(event.target instanceof Node) || !event.currentTarget.contains(event.target) || editsText(event.target)) return;
    // The entry last moved to in the list, or else the one chosen entry.
    const current = shown.find((entry) => entry.path === cursor) ?? (selectedShown.length === 1 ? selectedShown[0] : undefined);
    const command = listKeyCommand(event, shown, current?.path ?? null, 1);
    if (command === null) return;
    event.preventDefault();
    runListCommand(command, current);
  };

  const toggleSelectAll = () =>
    setSelection(selection.size >= shown.length ? NO_SELECTION : new Set(shown.map((entry) => entry.path)));
  const firstSelectedFile = selectedShown.find((entry) => !entry.is_dir) ?? null;
  const allSelectedHidden = selectedShown.length > 0 && selectedShown.every((entry) => hidden.has(entry.path));
  const filtered = search.trim() !== "" || kind !== "all";
  const scope = useMemo(() => ({ root, folder, selected: selectedShown }), [root, folder, selectedShown]);

  // Nothing to list: why, and the one thing to do about it.
  const emptyState = (
    <EmptyState
      className="files-empty"
      icon="folder"
      title={isDesktop ? text("files.empty.title") : text("files.empty.webTitle")}
      body={isDesktop ? text(filtered ? "files.empty.noMatch" : "files.empty.noItems") : text("files.empty.webDesc")}
      action={
        isDesktop && filtered ? (
          <Button
            onClick={() => {
              setKind("all");
              setSearch("");
            }}
          >
            {text("files.empty.clearFilters")}
          </Button>
        ) : (
          <Button variant="accent" onClick={onChooseRoot}>
            {text("files.pickFolder")}
          </Button>
        )
      }
    />
  );

  return (
    <section
      className="files-view files-browser"
      onKeyDown={onViewKey}
      // The side columns give way before the list does: in a narrow window they shrink to their
      // share of the width, whatever width was dragged to.
      style={{
        gridTemplateColumns: `min(${treePane.width}px, 22%) 5px minmax(0, 1fr) 5px min(${aiPane.width}px, max(220px, 34%))`,
      }}
    >
      <FolderTree
        root={root}
        current={folder}
        tree={tree}
        hidden={hidden}
        showHidden={showHidden}
        tally={folderTally}
        onNavigate={navigate}
        onReload={reload}
        onAddFolder={onChooseRoot}
      />
      <Splitter pane={treePane} name="tree" />
      <div className="files-main">
        <Toolbar
          folder={folder}
          search={search}
          clipboard={operations.clipboard}
          hiddenCount={hidden.size}
          showHidden={showHidden}
          sortMode={sortMode}
          sortOpen={sortOpen}
          presentation={presentation}
          onNavigate={navigate}
          onGoUp={() => navigate(parentDir(folder))}
          onSearch={setSearch}
          onPickFolder={onChooseRoot}
          onNewFolder={() => setNameRequest({ mode: "create", initial: "", target: null })}
          onPaste={() => void operations.paste()}
          onToggleHidden={() => setShowHidden(!showHidden)}
          onSortOpen={(open) => {
            setMenu(null);
            setSortOpen(open);
          }}
          onSort={(mode) => {
            setSortMode(mode);
            setReversed(false);
            setSortOpen(false);
          }}
          onPresentation={setPresentation}
          onFindDuplicates={() => setDuplicatesOpen(true)}
          onReload={reload}
        />
        <FilterChips kind={kind} counts={counts} onChange={setKind} />
        {selection.size > 0 && (
          <BulkBar
            count={selection.size}
            shownCount={shown.length}
            allHidden={allSelectedHidden}
            canAsk={firstSelectedFile !== null}
            onAsk={() => firstSelectedFile && askAbout(firstSelectedFile)}
            onHideToggle={() => {
              const paths = selectedShown.map((entry) => entry.path);
              if (allSelectedHidden) unhide(paths);
              else hideEntries(paths);
            }}
            onTrash={() => setTrashRequest(selectedShown)}
            onDeselect={() => setSelection(NO_SELECTION)}
          />
        )}
        <div className="files-list-area" data-loading={loading}>
          {presentation === "list" ? (
            <FileList
              label={lastComponent(folder) || folder}
              shown={table}
              selection={selection}
              hidden={hidden}
              actions={actions}
              onSelectionChange={setSelection}
              onSort={(chosen) => {
                const { mode, reversed: turned } = modeOfSort(chosen);
                setSortMode(mode);
                setReversed(turned);
              }}
              onSelectAll={toggleSelectAll}
              onKeyDown={onTableKey}
              empty={loading ? null : emptyState}
              listRef={listRef}
            />
          ) : !loading && shown.length === 0 ? (
            emptyState
          ) : (
            <FileGrid shown={shown} selection={selection} hidden={hidden} cursor={cursor} actions={actions} onKeyDown={onGridKey} listRef={listRef} />
          )}
        </div>
        <MessageLine message={message} />
      </div>
      <Splitter pane={aiPane} name="assistant" />
      <aside className="files-side">
        {previewed !== null && (
          <PreviewPane
            entry={previewed}
            preview={preview}
            onClose={() => setPreviewed(null)}
            onOpen={() => void openWithDefaultApp(previewed.path)}
            onReveal={() => void revealInFolder(previewed.path)}
            onAsk={() => askAbout(previewed)}
          />
        )}
        <AssistantPanel assistant={assistant} previewed={previewed} scope={scope} previewChars={preview.text.length} />
      </aside>

      {menu !== null && (
        <ContextMenu
          entry={menu.entry}
          x={menu.x}
          y={menu.y}
          isHidden={hidden.has(menu.entry.path)}
          onClose={() => setMenu(null)}
          actions={{
            quickLook: () => actions.quickLook(menu.entry),
            openExternal: () => void openWithDefaultApp(menu.entry.path),
            reveal: () => void revealInFolder(menu.entry.path),
            rename: () => setNameRequest({ mode: "rename", initial: menu.entry.name, target: menu.entry }),
            cut: () => operations.setClipboard({ mode: "cut", entry: menu.entry }),
            copy: () => operations.setClipboard({ mode: "copy", entry: menu.entry }),
            toggleHidden: () => (hidden.has(menu.entry.path) ? unhide([menu.entry.path]) : hideEntries([menu.entry.path])),
            trash: () => setTrashRequest([menu.entry]),
            askAi: () => askAbout(menu.entry),
          }}
        />
      )}
      {nameRequest !== null && (
        <NameDialog
          request={nameRequest}
          busy={operations.busy}
          onCancel={() => setNameRequest(null)}
          onCommit={(name) => {
            const target = nameRequest.target;
            const done = target === null ? operations.createFolder(name) : operations.rename(target, name);
            void done.then((accepted) => accepted && setNameRequest(null));
          }}
        />
      )}
      {trashRequest !== null && (
        <TrashDialog
          entries={trashRequest}
          onCancel={() => setTrashRequest(null)}
          onConfirm={() => {
            setTrashRequest(null);
            void operations.trash(trashRequest);
          }}
        />
      )}
      {duplicatesOpen && (
        <DuplicateFinder
          root={folder}
          onClose={() => setDuplicatesOpen(false)}
          onTrashed={(paths) => {
            operations.forgetTrashed(paths);
            reload();
          }}
          onPutBack={reload}
        />
      )}
    </section>
  );
}
