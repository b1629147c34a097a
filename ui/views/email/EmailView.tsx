import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useDraft } from "../../data/useDraft";
import { usePaneWidth } from "../../data/usePaneWidth";
import { useAiAction } from "../../cloud/useAiAction";
import { SearchInput } from "../../kit/SearchInput";
import { useConfirm } from "../../kit/useConfirm";
import { Splitter } from "../../kit/Splitter";
import { pickFiles } from "../../platform/dialogs";
import { openWithDefaultApp } from "../../platform/opener";
import { useNavTarget } from "../../shell/useNavTarget";
import { SampleDataBanner } from "../common/SampleDataBanner";
import { AccountBlock, AccountDialog } from "./components/Accounts";
import { Composer } from "./components/Composer";
import type { LabelEditing } from "./components/MailRail";
import { MailRail } from "./components/MailRail";
import { MessageList } from "./components/MessageList";
import { ReadingPane } from "./components/ReadingPane";
import { ReplyPane } from "./components/ReplyPane";
import { useAccountEditor } from "./hooks/useAccountEditor";
import { useEmailText } from "./hooks/useEmailText";
import { useMailData } from "./hooks/useMailData";
import { useReply } from "./hooks/useReply";
import { useSummaries } from "./hooks/useSummaries";
import { useToast } from "./hooks/useToast";
import { activeAccount } from "./model/accounts";
import { greetingName, WRITE_QUESTION, writeContext } from "./model/ai";
import type { ComposerContent } from "./model/compose";
import {
  addAttachments,
  composerFromDraft,
  draftRecord,
  EMPTY_COMPOSER,
  forwardOf,
  hasContent,
  parseComposer,
  replySubject,
  sendProblem,
  sentFromComposer,
  sentRecord,
  withSignature,
} from "./model/compose";
import { deleteLabel, makeLabel, refOf, renameLabel } from "./model/labels";
import { blockedSet, carriesLabel, followSelection, inFolder, isBlocked, listShowing, listSummary, normalizeQuery, railCounts, SearchIndex } from "./model/mailbox";
import type { FolderKey, Label, MailMessage } from "./model/types";
import "../../kit/surfaces.css";
import "../../kit/fields.css";
import "./email.css";

const COMPOSER_DELAY_MS = 500;
const composerIsEmpty = (content: ComposerContent) => !hasContent(content);
const composerToStored = (content: ComposerContent) => (hasContent(content) ? content : null);

/** Email: a mailbox kept on this machine, with AI summaries and replies; no mail server is contacted. */
export function EmailView() {
  const text = useEmailText();
  const data = useMailData();
  const confirm = useConfirm();
  const [toast, showToast] = useToast();
  const railWidth = usePaneWidth("email.railW", 216, 170, 320);
  const listWidth = usePaneWidth("email.listW", 308, 240, 520);

  const messages = data.messages.items;
  const labels = data.labels.items;
  const { update: updateMessage, change: changeMessages, add: addMessage, remove: removeMessage } = data.messages;
  const blocked = useMemo(() => blockedSet(data.blocked), [data.blocked]);
  const account = activeAccount(data.accounts.items, data.activeId);
  const fromAddress = account?.email ?? "";

  // ------------------------------------------------------------------ listing
  const [folder, setFolder] = useState<FolderKey>("inbox");
  const [labelView, setLabelView] = useState<string | null>(null);
  const [query, setQuery] = useState("");
  const searchFor = normalizeQuery(query);
  const index = useRef(new SearchIndex()).current;
  const counts = useMemo(() => railCounts(messages, labels, blocked), [messages, labels, blocked]);
  const viewedLabel = labelView === null ? undefined : labels.find((label) => label.id === labelView);
  const listed = useMemo(
    () =>
      viewedLabel !== undefined
        ? messages.filter((message) => carriesLabel(message, viewedLabel))
        : messages.filter((message) => inFolder(message, folder, blocked)),
    [messages, folder, blocked, viewedLabel],
  );
  const rows = useMemo(() => (searchFor === "" ? listed : listed.filter((message) => index.matches(message, labels, searchFor))), [listed, labels, searchFor, index]);

  // A deleted label's view returns to the folder.
  useEffect(() => {
    if (labelView !== null && viewedLabel === undefined && !data.labels.loading) setLabelView(null);
  }, [labelView, viewedLabel, data.labels.loading]);

  // ---------------------------------------------------------------- selection
  const [chosenId, setChosenId] = useState<string | null>("seed-1");
  // A message opened from search that no list shows stays in the reading pane, with no row
  // selected, until another row, list or list search is chosen.
  const [keptId, setKeptId] = useState<string | null>(null);
  const kept = keptId !== null && keptId === chosenId && messages.some((message) => message.id === keptId);
  const selectedId = kept ? keptId : followSelection(chosenId, rows, folder === "drafts" && viewedLabel === undefined);
  useEffect(() => {
    if (selectedId !== chosenId) setChosenId(selectedId);
  }, [selectedId, chosenId]);
  const selected = selectedId === null ? null : (messages.find((message) => message.id === selectedId) ?? null);

  // ------------------------------------------------------------------- AI
  const summaries = useSummaries(text);
  const [summaryFor, setSummaryFor] = useState<string | null>(null);
  const reply = useReply(text, data.signature);
  const closePanes = () => {
    setSummaryFor(null);
    reply.close();
  };

  // The selection moving on by itself (the message archived, sent to spam, filtered out) is another
  // message selected: its panes close, so a reply is never sent or stored under the wrong message.
  const paneMessage = useRef(selectedId);
  useEffect(() => {
    if (paneMessage.current === selectedId) return;
    paneMessage.current = selectedId;
    setSummaryFor(null);
    reply.close();
  }, [selectedId, reply.close]);

  const showFolder = (key: FolderKey) => {
    setFolder(key);
    setLabelView(null);
    setKeptId(null);
    closePanes();
  };
  const showLabel = (id: string) => {
    setLabelView(id);
    setKeptId(null);
    closePanes();
  };
  const searchList = (typed: string) => {
    setQuery(typed);
    setKeptId(null);
  };

  // ---------------------------------------------------------------- composer
  const composer = useDraft<ComposerContent>("email.compose.draft", {
    empty: EMPTY_COMPOSER,
    parse: parseComposer,
    delayMs: COMPOSER_DELAY_MS,
    isEmpty: composerIsEmpty,
    toStored: composerToStored,
  });
  const [composing, setComposing] = useState(false);
  const [linkedDraft, setLinkedDraft] = useState<string | null>(null);
  const [aiBoxOpen, setAiBoxOpen] = useState(false);
  const [aiRequest, setAiRequest] = useState("");
  const writer = useAiAction();
  const [signatureEdit, setSignatureEdit] = useState<string | null>(null);
  const reopened = useRef(false);
  // An unsent composer comes back when the view opens again.
  useEffect(() => {
    if (!composer.loaded || reopened.current) return;
    reopened.current = true;
    if (hasContent(composer.value)) setComposing(true);
  }, [composer.loaded, composer.value]);

  const openComposer = (content: ComposerContent, linked: string | null) => {
    // An unsent message that a locked store would not keep as a draft stays in the composer.
    if (composing && hasContent(composer.current())) return;
    composer.set(content);
    setLinkedDraft(linked);
    setComposing(true);
  };

  const putAway = (toastKey: "email.toast.draftSaved" | "email.toast.savedToDrafts") => {
    const content = composer.current();
    if (hasContent(content)) {
      const record = draftRecord(content, fromAddress, linkedDraft, new Date());
      if (linkedDraft !== null && messages.some((message) => message.id === linkedDraft)) updateMessage(linkedDraft, record);
      else addMessage(record);
      // A locked store refuses the draft and says so itself; the composer keeps the message.
      if (data.messages.readOnly) return false;
      showToast(text(toastKey));
    }
    composer.clear();
    setComposing(false);
    setAiBoxOpen(false);
    setLinkedDraft(null);
    return hasContent(content);
  };

  // A press anywhere else in the view puts the composer away as a draft before the press does its
  // own work there: Compose or a draft row would otherwise open over the unsent message.
  const view = useRef<HTMLElement>(null);
  const putAwayLatest = useRef(putAway);
  putAwayLatest.current = putAway;
  useEffect(() => {
    const shown = view.current;
    if (!composing || shown === null) return;
    const pressed = (event: MouseEvent) => {
      if (event.target instanceof Node && shown.querySelector(".email-composer")?.contains(event.target) !== true) putAwayLatest.current("email.toast.draftSaved");
    };
    shown.addEventListener("mousedown", pressed);
    return () => shown.removeEventListener("mousedown", pressed);
  }, [composing]);

  const sendComposed = () => {
    const content = composer.current();
    if (sendProblem(content) !== null) {
      showToast(text("email.toast.recipientNeeded"));
      return;
    }
    const sent = sentFromComposer(content, data.signature, new Date());
    addMessage(sent);
    // A locked store refuses the message and says so itself; the composer keeps it.
    if (data.messages.readOnly) return;
    if (linkedDraft !== null) removeMessage(linkedDraft);
    composer.clear();
    setComposing(false);
    setAiBoxOpen(false);
    setLinkedDraft(null);
    showFolder("sent");
    setChosenId(sent.id);
    showToast(text("email.toast.savedToSent"));
  };

  const attach = () => {
    void pickFiles().then((paths) => {
      if (paths === null) showToast(text("email.toast.pickerFailed"));
      else if (paths.length > 0) composer.set((current) => ({ ...current, attachments: addAttachments(current.attachments, paths) }));
    });
  };

  const aiWrite = () => {
    if (writer.running) return;
    const content = composer.current();
    let delivered = false;
    void writer
      .run({
        question: WRITE_QUESTION,
        context: writeContext(aiRequest, content.to, content.subj),
        onPiece: (piece) => {
          delivered = true;
          composer.set((current) => ({ ...current, body: piece }));
        },
      })
      .then((outcome) => {
        if (outcome.status === "done") {
          composer.set((current) => ({ ...current, body: withSignature(outcome.answer.answer, data.signature) }));
          setAiBoxOpen(false);
        } else if (outcome.status === "failed") {
          // Only a partial answer is taken back; what the user typed while waiting stays.
          if (delivered) composer.set((current) => ({ ...current, body: content.body }));
          showToast(text("email.toast.aiError", { err: outcome.error.text }));
        }
      });
  };

  // ----------------------------------------------------------- reading actions
  const openRowNow = (message: MailMessage) => {
    if (message.folder === "drafts") {
      openComposer(composerFromDraft(message, fromAddress), message.id);
      return;
    }
    setChosenId(message.id);
    setKeptId(null);
    if (!message.read && message.folder === "inbox") updateMessage(message.id, { read: true });
    closePanes();
  };
  // The rows keep one callback; it runs what the latest render made.
  const openRowLatest = useRef(openRowNow);
  openRowLatest.current = openRowNow;
  const openRow = useCallback((message: MailMessage) => openRowLatest.current(message), []);
  // Opened from the search palette: a message shown selected in a list that shows it (a draft in
  // the composer), or the composer, keeping an unsent message it already holds. A message no list
  // shows (a blocked sender's inbox mail) is shown over the Inbox, which keeps its rule.
  useNavTarget("email", (target) => {
    if (data.messages.loading || data.labels.loading || !data.blockedLoaded || !composer.loaded) return false;
    if (target.action === "compose") {
      if (hasContent(composer.current())) setComposing(true);
      else openComposer(EMPTY_COMPOSER, null);
      return;
    }
    const message = messages.find((candidate) => candidate.id === target.recordId);
    if (message === undefined) return;
    setQuery("");
    const list = listShowing(message, labels, blocked);
    if (list?.kind === "label") showLabel(list.id);
    else showFolder(list?.folder ?? message.folder);
    openRowNow(message);
    if (list === null) setKeptId(message.id);
  });
  const starRow = useCallback((message: MailMessage) => updateMessage(message.id, { starred: message.starred !== true }), [updateMessage]);

  const senderBlocked = selected !== null && isBlocked(selected.addr, blocked);
  const actions = {
    reply: () => selected !== null && reply.toggle(selected),
    forward: () => selected !== null && openComposer(forwardOf(selected), null),
    archive: () => {
      if (selected === null) return;
      updateMessage(selected.id, { folder: "archive" });
      showToast(text("email.toast.archived"));
    },
    togglePriority: () => selected !== null && updateMessage(selected.id, { prio: selected.prio !== true }),
    toggleStar: () => selected !== null && updateMessage(selected.id, { starred: selected.starred !== true }),
    markUnread: () => selected !== null && updateMessage(selected.id, { read: false }),
    remove: () => {
      if (selected === null) return;
      removeMessage(selected.id);
      summaries.drop(selected.id);
      reply.finish(selected.id);
      closePanes();
      showToast(text("email.toast.deleted"));
    },
    setLabel: (label: Label | null) => {
      if (selected === null) return;
      if (label === null) {
        changeMessages((list) => list.map((message) => (message.id === selected.id ? { ...message, lbl: undefined } : message)));
        showToast(text("email.toast.labelRemoved"));
      } else {
        updateMessage(selected.id, { lbl: refOf(label) });
        showToast(text("email.toast.labeled", { name: label.text }));
      }
    },
    toggleBlock: () => {
      if (selected === null) return;
      const addr = selected.addr;
      if (senderBlocked) {
        data.setBlocked((list) => list.filter((other) => other.trim().toLowerCase() !== addr.trim().toLowerCase()));
        showToast(text("email.toast.unblocked", { addr }));
      } else {
        data.setBlocked((list) => [...list, addr]);
        showToast(text("email.toast.blocked", { addr }));
      }
    },
    reportSpam: () => {
      if (selected === null) return;
      updateMessage(selected.id, { folder: "spam" });
      showToast(text("email.toast.spam"));
    },
    summarize: () => {
      if (selected === null) return;
      if (summaryFor === selected.id) {
        setSummaryFor(null);
        return;
      }
      setSummaryFor(selected.id);
      summaries.open(selected);
    },
    openFile: (file: { path: string }) => void openWithDefaultApp(file.path),
  };

  const markAllRead = () => {
    changeMessages((list) => list.map((message) => (message.folder === "inbox" && !message.read ? { ...message, read: true } : message)));
    showToast(text("email.toast.markedRead"));
  };

  const sendReply = () => {
    if (selected === null) return;
    if (reply.value.trim() === "") {
      showToast(text("email.toast.replyEmpty"));
      return;
    }
    const sent = sentRecord(selected.addr, replySubject(selected.subj), withSignature(reply.value, data.signature), [], new Date());
    addMessage(sent);
    reply.finish(selected.id);
    showFolder("sent");
    setChosenId(sent.id);
    showToast(text("email.toast.savedToSent"));
  };

  const quickReply = (kind: "confirm" | "info") => {
    if (selected === null) return;
    const body = text(kind === "confirm" ? "email.reply.quickConfirmBody" : "email.reply.quickInfoBody", { name: greetingName(selected.from, text("email.reply.greetNobody")) });
    reply.change(withSignature(body, data.signature));
  };

  // ------------------------------------------------------------------ labels
  const [labelEditing, setLabelEditing] = useState<LabelEditing | null>(null);
  const saveLabel = () => {
    if (labelEditing === null) return;
    const name = labelEditing.text.trim();
    if (labelEditing.target === "new") {
      if (name === "") {
        showToast(text("email.toast.labelNameFirst"));
        return;
      }
      data.labels.change((list) => [...list, makeLabel(name, labelEditing.color)]);
      showToast(text("email.toast.labelCreated", { name }));
    } else {
      if (name === "") {
        showToast(text("email.toast.labelNameEmpty"));
        return;
      }
      const done = renameLabel(labels, messages, labelEditing.target, name, labelEditing.color);
      data.labels.replaceAll(done.labels);
      changeMessages(() => done.messages);
      showToast(text("email.toast.labelRenamed"));
    }
    setLabelEditing(null);
  };
  const removeLabel = (label: Label) => {
    void confirm({
      title: text("email.labels.deleteTitle"),
      message: text("email.labels.deleteConfirm", { name: label.text }),
      confirmLabel: text("email.action.delete"),
      cancelLabel: text("email.action.cancel"),
      danger: true,
    }).then((yes) => {
      if (!yes) return;
      const done = deleteLabel(labels, messages, label.id);
      data.labels.replaceAll(done.labels);
      changeMessages(() => done.messages);
      if (labelView === label.id) setLabelView(null);
      showToast(text("email.toast.labelDeleted"));
    });
  };

  // ---------------------------------------------------------------- accounts
  const accounts = useAccountEditor(data, text, showToast, confirm);

  // ------------------------------------------------------------------ render
  const inbox = viewedLabel === undefined && folder === "inbox";
  const summary = listSummary(inbox, listed, rows.length, searchFor !== "");
  const noun = (total: number) => (total === 1 ? text("email.list.message") : text("email.list.messages"));
  const summaryLine =
    summary.kind === "match"
      ? text("email.list.matchOf", { shown: summary.shown, total: summary.total, noun: noun(summary.total) })
      : summary.kind === "unread"
        ? text("email.list.unreadCount", { unread: summary.unread, total: summary.total, noun: noun(summary.total) })
        : text("email.list.totalCount", { total: summary.total, noun: noun(summary.total) });
  const empty =
    searchFor !== "" && listed.length > 0
      ? { title: text("email.list.noMatch"), body: text("email.list.noMatchHint") }
      : folder === "scheduled" && viewedLabel === undefined
        ? { title: text("email.list.scheduledEmpty"), body: text("email.list.scheduledEmptyHint") }
        : { title: text("email.list.emptyFolder"), body: text("email.list.emptyFolderHint") };
  const heading = viewedLabel?.text ?? text(`email.folder.${folder}`);
  const unreadInbox = messages.some((message) => message.folder === "inbox" && !message.read);

  return (
    <section ref={view} className="email-view" data-testid="email-view">
      <SampleDataBanner
        records={messages}
        onClear={() => {
          data.messages.clearSample();
          showToast(text("email.toast.sampleCleared"));
        }}
      />
      <div className="email-columns">
        <div className="email-column email-column--rail" style={{ width: railWidth.width }}>
          <MailRail
            folder={folder}
            labelView={viewedLabel === undefined ? null : labelView}
            counts={counts}
            labels={labels}
            editing={labelEditing}
            text={text}
            onFolder={showFolder}
            onLabel={showLabel}
            onCompose={() => openComposer(EMPTY_COMPOSER, null)}
            onEdit={setLabelEditing}
            onSaveLabel={saveLabel}
            onDeleteLabel={removeLabel}
            account={
              <AccountBlock
                accounts={data.accounts.items}
                active={account}
                text={text}
                onChoose={(chosen) => data.setActiveId(chosen.id)}
                onAdd={accounts.startAdd}
                onEdit={accounts.startEdit}
                onRemove={accounts.remove}
              />
            }
          />
        </div>
        <Splitter pane={railWidth} label={text("email.rail.resize")} />
        <div className="email-column email-list" style={{ width: listWidth.width }}>
          <div className="email-list__head">
            <div className="email-list__titles">
              <h2 className="email-list__title">{heading}</h2>
              <span className="email-list__summary" data-testid="email-list-summary" data-search={searchFor}>
                {summaryLine}
              </span>
            </div>
            {inbox && unreadInbox && (
              <button type="button" className="pill pill--sm" title={text("email.list.markAllTitle")} onClick={markAllRead}>
                {text("email.list.allRead")}
              </button>
            )}
          </div>
          <SearchInput value={query} onValueChange={searchList} label={text("email.search.placeholder")} className="email-search" />
          <MessageList rows={rows} labels={labels} selectedId={selectedId} text={text} empty={empty} onOpen={openRow} onStar={starRow} />
        </div>
        <Splitter pane={listWidth} label={text("email.list.resize")} />
        <div className="email-column email-column--read">
          <ReadingPane
            message={selected}
            labels={labels}
            blocked={senderBlocked}
            text={text}
            summaryOpen={selected !== null && summaryFor === selected.id}
            summary={selected === null ? undefined : summaries.entries.get(selected.id)}
            actions={actions}
            reply={
              selected !== null && reply.open ? (
                <ReplyPane
                  addr={selected.addr}
                  value={reply.value}
                  drafting={reply.drafting}
                  cost={reply.cost}
                  tone={reply.tone}
                  text={text}
                  onChange={reply.change}
                  onQuick={quickReply}
                  onRewrite={() => reply.draft(selected)}
                  onTone={reply.cycleTone}
                  onSend={sendReply}
                />
              ) : null
            }
          />
          {composing && (
            <Composer
              content={composer.value}
              editingDraft={linkedDraft !== null}
              from={account?.email ?? null}
              signature={signatureEdit ?? data.signature}
              aiOpen={aiBoxOpen}
              aiRequest={aiRequest}
              aiWriting={writer.running}
              text={text}
              onChange={composer.set}
              onSignature={setSignatureEdit}
              onSignatureDone={() => {
                if (signatureEdit !== null) data.setSignature(signatureEdit);
                setSignatureEdit(null);
              }}
              onAttach={attach}
              onRemoveFile={(path) => composer.set((current) => ({ ...current, attachments: current.attachments.filter((file) => file.path !== path) }))}
              onSaveDraft={() => {
                if (putAway("email.toast.savedToDrafts")) showFolder("drafts");
              }}
              onToggleAi={() => setAiBoxOpen((shown) => !shown)}
              onAiRequest={setAiRequest}
              onAiWrite={aiWrite}
              onSend={sendComposed}
              onClose={() => putAway("email.toast.draftSaved")}
            />
          )}
        </div>
      </div>
      {accounts.dialog !== null && (
        <AccountDialog
          editing={accounts.dialog.account !== null}
          form={accounts.dialog.form}
          error={accounts.dialog.error}
          testLine={accounts.dialog.testLine}
          busy={accounts.dialog.busy}
          keyring={accounts.keyring}
          text={text}
          onChange={accounts.change}
          onProvider={accounts.choosePreset}
          onTest={accounts.test}
          onSave={accounts.save}
          onCancel={accounts.cancel}
        />
      )}
      {toast !== null && (
        <div key={toast.id} className="email-toast" role="status">
          {toast.text}
        </div>
      )}
    </section>
  );
}
