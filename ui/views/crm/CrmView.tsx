import { useCallback, useDeferredValue, useEffect, useMemo, useState } from "react";
import { usePaneWidth } from "../../data/usePaneWidth";
import { useSetting } from "../../data/useSetting";
import { saveExport } from "../../export/save";
import { LockedNotice } from "../../shell/LockedNotice";
import { useNavTarget } from "../../shell/useNavTarget";
import { useStoreLocked } from "../../shell/useStoreLocked";
import { AssistantPanel } from "./components/AssistantPanel";
import { Board } from "./components/Board";
import { ContactFormDialog } from "./components/ContactFormDialog";
import { ContactTable } from "./components/ContactTable";
import { DetailPane } from "./components/DetailPane";
import { ImportDialog } from "./components/ImportDialog";
import type { ComposerKind } from "./components/InteractionBlock";
import { ListPane } from "./components/ListPane";
import { useCrmAi } from "./hooks/useCrmAi";
import { useCrmData } from "./hooks/useCrmData";
import { useCrmText } from "./hooks/useCrmText";
import { useCrmToast } from "./hooks/useCrmToast";
import type { ActionId } from "./model/ai";
import { ACTION_IDS, contactContext, estimateAction } from "./model/ai";
import { contactFromForm, fieldsOfForm, timelineEntry, withTag } from "./model/contacts";
import type { ContactForm } from "./model/contacts";
import { contactsCsv } from "./model/csvFormat";
import type { ChipId, ViewPrefs } from "./model/listing";
import { DEFAULT_PREFS, chipCounts, listContacts, parsePrefs, sourceChoices, stageCounts, toggleChip } from "./model/listing";
import { taskFromDraft } from "./model/tasks";
import type { TaskDraft } from "./model/tasks";
import type { Contact, StageId } from "./model/types";
import { Splitter } from "../../kit/Splitter";
import "./crm.css";

const LIST_WIDTH = { initial: 266, min: 190, max: 460 };
/** The board needs room for four columns: it widens the list column to at least this. */
const BOARD_MIN_WIDTH = 600;
const CLOCK_MS = 60_000;

type Dialog = { kind: "form"; editing: Contact | null } | { kind: "import" } | null;

/** CRM: contacts (list or board), the selected contact's details, and the AI assistant. */
export function CrmView() {
  const text = useCrmText();
  const toast = useCrmToast();
  const data = useCrmData(text);
  const { contacts, tasks } = data;
  const locked = useStoreLocked();
  const listWidth = usePaneWidth("crm.listW", LIST_WIDTH.initial, LIST_WIDTH.min, LIST_WIDTH.max);
  const [prefs, setPrefs] = useSetting<ViewPrefs>("crm.viewPrefs", DEFAULT_PREFS, { parse: parsePrefs });
  const [search, setSearch] = useState("");
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [composerKind, setComposerKind] = useState<ComposerKind>("call");
  const [dialog, setDialog] = useState<Dialog>(null);
  const [now, setNow] = useState(() => new Date());

  useEffect(() => {
    const timer = setInterval(() => setNow(new Date()), CLOCK_MS);
    return () => clearInterval(timer);
  }, []);

  // Nothing selected, or the selected contact gone: the first stored contact is shown.
  const items = contacts.items;
  const selected = useMemo(() => items.find((contact) => contact.id === selectedId) ?? null, [items, selectedId]);
  useEffect(() => {
    if (contacts.loading || selected !== null) return;
    setSelectedId(items[0]?.id ?? null);
  }, [contacts.loading, selected, items]);

  // Opened from the search palette: the contact selected, and its row shown once the search box no
  // longer hides it.
  const [reveal, setReveal] = useState<{ id: string } | null>(null);
  useNavTarget("crm", (target) => {
    if (contacts.loading) return false;
    const id = target.recordId;
    if (id === undefined || !items.some((contact) => contact.id === id)) return;
    setSearch("");
    setSelectedId(id);
    setReveal({ id });
  });

  // Typing stays quick over thousands of contacts: the list follows a moment behind the box.
  const query = useDeferredValue(search);
  const listed = useMemo(() => listContacts(items, { search: query, prefs }), [items, query, prefs]);
  const counts = useMemo(() => chipCounts(items), [items]);
  const pipeline = useMemo(() => stageCounts(items), [items]);
  const sources = useMemo(() => sourceChoices(items), [items]);
  const contactTasks = useMemo(() => (selected === null ? [] : tasks.items.filter((task) => task.contactId === selected.id)), [tasks.items, selected]);

  const { update } = contacts;
  const ai = useCrmAi(selected, update);
  const estimates = useMemo(() => {
    const context = selected === null ? "" : contactContext(selected);
    return Object.fromEntries(ACTION_IDS.map((id) => [id, estimateAction(id, context)])) as Record<ActionId, number>;
  }, [selected]);

  const changePrefs = useCallback((change: Partial<ViewPrefs>) => setPrefs((current) => ({ ...current, ...change })), [setPrefs]);
  const toggle = useCallback((chip: ChipId) => setPrefs((current) => ({ ...current, activeFilters: toggleChip(current.activeFilters, chip) })), [setPrefs]);

  const saveForm = (form: ContactForm) => {
    const editing = dialog?.kind === "form" ? dialog.editing : null;
    if (editing !== null) {
      const fields = fieldsOfForm(form);
      if (fields !== null) update(editing.id, fields);
    } else {
      const contact = contactFromForm(form, new Date());
      if (contact === null) return;
      contacts.add(contact);
      setSelectedId(contact.id);
    }
    setDialog(null);
  };

  const exportListed = async () => {
    if (listed.length === 0) {
      toast(text("crm.export.msg.none"));
      return;
    }
    const outcome = await saveExport(contactsCsv(listed), "contacts.csv");
    if (outcome.status === "saved") {
      toast(listed.length === 1 ? text("crm.export.msg.done.one") : text("crm.export.msg.done", { n: listed.length.toLocaleString("en-US") }));
    } else if (outcome.status === "failed") {
      toast(text("crm.export.msg.failed", { reason: outcome.message }));
    }
  };

  const setStage = useCallback((id: string, stage: StageId) => update(id, { deal: stage }), [update]);
  const moveOnBoard = useCallback(
    (id: string, stage: StageId) => {
      setStage(id, stage);
      setSelectedId(id);
    },
    [setStage],
  );
  const editById = useCallback((id: string) => setDialog({ kind: "form", editing: items.find((contact) => contact.id === id) ?? null }), [items]);
  const { deleteContact } = data;

  const boardMode = prefs.viewMode === "board";
  return (
    <section className={`crm-view${boardMode ? " crm-view--board" : ""}`}>
      <ListPane
        text={text}
        width={boardMode ? Math.max(listWidth.width, BOARD_MIN_WIDTH) : listWidth.width}
        prefs={prefs}
        search={search}
        total={items.length}
        listed={listed.length}
        chipCounts={counts}
        sources={sources}
        onPrefs={changePrefs}
        onChip={toggle}
        onSearch={setSearch}
        onAdd={() => setDialog({ kind: "form", editing: null })}
        onImport={() => setDialog({ kind: "import" })}
        onExport={() => void exportListed()}
      >
        {boardMode ? (
          <Board contacts={listed} selectedId={selectedId} text={text} onSelect={setSelectedId} onMove={moveOnBoard} />
        ) : (
          <ContactTable
            contacts={listed}
            selectedId={selectedId}
            loading={contacts.loading}
            text={text}
            onSelect={setSelectedId}
            onOpen={setSelectedId}
            onDelete={deleteContact}
            onEdit={editById}
            reveal={reveal}
          />
        )}
      </ListPane>
      <Splitter pane={listWidth} label={text("crm.splitter")} />
      <div className="crm-detail" aria-label={text("crm.detail.label")} role="region">
        {selected !== null ? (
          <DetailPane
            text={text}
            contact={selected}
            allContacts={items}
            pipeline={pipeline}
            tasks={contactTasks}
            now={now}
            ai={ai}
            scoreEstimate={estimates.score}
            composerKind={composerKind}
            onComposerKind={setComposerKind}
            onEdit={() => setDialog({ kind: "form", editing: selected })}
            onDelete={() => deleteContact(selected.id)}
            onStage={(stage) => setStage(selected.id, stage)}
            onAddTag={(tag) => update(selected.id, { tags: [...withTag(selected.tags, tag)] })}
            onRemoveTag={(tag) => update(selected.id, { tags: selected.tags.filter((item) => item !== tag) })}
            onNote={(note) => update(selected.id, { note })}
            onLog={(kind, entryText) => {
              const entry = timelineEntry(kind, entryText, new Date());
              if (entry !== null) update(selected.id, { timeline: [entry, ...selected.timeline] });
            }}
            onAddTask={(draft: TaskDraft) => {
              const task = taskFromDraft(draft, selected);
              if (task !== null) tasks.add(task);
            }}
            onToggleTask={(task) => tasks.update(task.id, { done: !task.done })}
            onDeleteTask={(task) => tasks.remove(task.id)}
            onClearSample={data.clearSample}
          />
        ) : locked ? (
          <LockedNotice />
        ) : (
          <p className="crm-detail__empty crm-muted">{contacts.loading ? text("crm.detail.loading") : text("crm.detail.empty")}</p>
        )}
      </div>
      <AssistantPanel text={text} ai={ai} hasContact={selected !== null} estimates={estimates} />
      {dialog?.kind === "form" && <ContactFormDialog text={text} editing={dialog.editing} onSave={saveForm} onClose={() => setDialog(null)} />}
      {dialog?.kind === "import" && (
        <ImportDialog
          text={text}
          onClose={() => setDialog(null)}
          onImported={(imported) => {
            // A locked store refuses the change and says so itself.
            data.addImported(imported);
            if (contacts.readOnly) return false;
            setSelectedId(imported[0]?.id ?? null);
            return true;
          }}
        />
      )}
    </section>
  );
}
