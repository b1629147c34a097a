import type { DragEvent, KeyboardEvent } from "react";
import { useCallback, useEffect, useId, useMemo, useRef, useState } from "react";
import { useVirtualizer } from "@tanstack/react-virtual";
import type { CrmText } from "../hooks/useCrmText";
import type { Contact, StageId } from "../model/types";
import { STAGE_IDS } from "../model/types";
import { Avatar } from "./Avatar";

interface BoardProps {
  contacts: readonly Contact[];
  selectedId: string | null;
  text: CrmText;
  onSelect(id: string): void;
  onMove(id: string, stage: StageId): void;
}

const CARD_HEIGHT = 58;

/** The drawn card of a contact inside `root`, if it is drawn. */
function cardIn(root: HTMLElement | null, id: string): HTMLElement | undefined {
  return Array.from(root?.querySelectorAll<HTMLElement>("[data-card]") ?? []).find((card) => card.dataset.card === id);
}

/**
 * Four stage columns of cards, each column virtual so that thousands of cards stay light. A card
 * moves to another stage by dragging it onto the column, or with Ctrl+← / Ctrl+→ while it has the
 * focus (the focus follows it); the arrows move between cards, Enter or a click selects.
 */
export function Board({ contacts, selectedId, text, onSelect, onMove }: BoardProps) {
  const columns = useMemo(() => {
    const byStage: Record<StageId, Contact[]> = { new: [], nego: [], won: [], lost: [] };
    for (const contact of contacts) byStage[contact.deal].push(contact);
    return byStage;
  }, [contacts]);
  // The card to give the focus to once it is drawn in its (new) column.
  const [focusId, setFocusId] = useState<string | null>(null);
  const [dropTarget, setDropTarget] = useState<StageId | null>(null);
  const clearFocus = useCallback(() => setFocusId(null), []);
  const hintId = useId();

  const move = (contact: Contact, step: number) => {
    const at = STAGE_IDS.indexOf(contact.deal) + step;
    const stage = STAGE_IDS[at];
    if (stage === undefined) return;
    onMove(contact.id, stage);
    setFocusId(contact.id);
  };

  return (
    <div className="crm-board" role="group" aria-label={text("crm.board.label")} aria-describedby={hintId}>
      <span id={hintId} className="crm-board__hint">
        {text("crm.board.moveHint")}
      </span>
      {STAGE_IDS.map((stage, column) => (
        <BoardColumn
          key={stage}
          stage={stage}
          cards={columns[stage]}
          selectedId={selectedId}
          focusId={focusId}
          dropping={dropTarget === stage}
          text={text}
          onFocused={clearFocus}
          onSelect={onSelect}
          onKey={(event, contact, index) => {
            if ((event.ctrlKey || event.metaKey) && (event.key === "ArrowRight" || event.key === "ArrowLeft")) {
              move(contact, event.key === "ArrowRight" ? 1 : -1);
            } else if (event.key === "ArrowRight" || event.key === "ArrowLeft") {
              const side = columns[STAGE_IDS[column + (event.key === "ArrowRight" ? 1 : -1)] ?? stage];
              const target = side[Math.min(index, side.length - 1)];
              if (target !== undefined) setFocusId(target.id);
            } else if (event.key === "Enter" || event.key === " ") onSelect(contact.id);
            else return;
            event.preventDefault();
          }}
          onDragOver={(event) => {
            event.preventDefault();
            event.dataTransfer.dropEffect = "move";
            if (dropTarget !== stage) setDropTarget(stage);
          }}
          onDragLeave={(event) => {
            if (!event.currentTarget.contains(event.relatedTarget as Node | null)) setDropTarget(null);
          }}
          onDrop={(event) => {
            event.preventDefault();
            setDropTarget(null);
            const id = event.dataTransfer.getData("text/plain");
            const contact = contacts.find((candidate) => candidate.id === id);
            if (contact !== undefined && contact.deal !== stage) onMove(id, stage);
          }}
        />
      ))}
    </div>
  );
}

interface ColumnProps {
  stage: StageId;
  cards: readonly Contact[];
  selectedId: string | null;
  focusId: string | null;
  dropping: boolean;
  text: CrmText;
  onFocused(): void;
  onSelect(id: string): void;
  onKey(event: KeyboardEvent<HTMLDivElement>, contact: Contact, index: number): void;
  onDragOver(event: DragEvent<HTMLDivElement>): void;
  onDragLeave(event: DragEvent<HTMLDivElement>): void;
  onDrop(event: DragEvent<HTMLDivElement>): void;
}

function BoardColumn({ stage, cards, selectedId, focusId, dropping, text, onFocused, onSelect, onKey, onDragOver, onDragLeave, onDrop }: ColumnProps) {
  const scroller = useRef<HTMLDivElement>(null);
  const virtualizer = useVirtualizer({ count: cards.length, getScrollElement: () => scroller.current, estimateSize: () => CARD_HEIGHT, overscan: 6 });
  const focusIndex = focusId === null ? -1 : cards.findIndex((card) => card.id === focusId);

  useEffect(() => {
    if (focusIndex < 0) return;
    virtualizer.scrollToIndex(focusIndex, { align: "auto" });
    // The card is drawn on the next frame once scrolled into the window of drawn cards.
    const frame = requestAnimationFrame(() => {
      const card = cardIn(scroller.current, cards[focusIndex].id);
      if (card) {
        card.focus();
        onFocused();
      }
    });
    return () => cancelAnimationFrame(frame);
  }, [focusIndex, cards, virtualizer, onFocused]);

  return (
    <div
      className={`crm-col${dropping ? " crm-col--drop" : ""}`}
      data-stage={stage}
      role="group"
      aria-label={`${text(`crm.stage.${stage}`)} (${cards.length})`}
      onDragOver={onDragOver}
      onDragLeave={onDragLeave}
      onDrop={onDrop}
    >
      <div className="crm-col__head">
        <span className={`crm-dot crm-dot--${stage}`} aria-hidden="true" />
        <span className="crm-col__title">{text(`crm.stage.${stage}`)}</span>
        <span className="crm-col__count">{cards.length.toLocaleString("en-US")}</span>
      </div>
      <div ref={scroller} className="crm-col__cards">
        {cards.length === 0 ? (
          <p className="crm-col__empty">{text("crm.board.drop")}</p>
        ) : (
          <div style={{ height: virtualizer.getTotalSize(), position: "relative" }}>
            {virtualizer.getVirtualItems().map((item) => {
              const contact = cards[item.index];
              return (
                <div
                  key={contact.id}
                  data-card={contact.id}
                  role="button"
                  tabIndex={0}
                  aria-pressed={contact.id === selectedId}
                  draggable
                  className={`crm-card${contact.id === selectedId ? " crm-card--selected" : ""}`}
                  style={{ transform: `translateY(${item.start}px)`, height: CARD_HEIGHT - 6 }}
                  onClick={() => onSelect(contact.id)}
                  onDragStart={(event) => {
                    event.dataTransfer.setData("text/plain", contact.id);
                    event.dataTransfer.effectAllowed = "move";
                  }}
                  onKeyDown={(event) => {
                    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
                      const next = cards[item.index + (event.key === "ArrowDown" ? 1 : -1)];
                      if (next !== undefined) {
                        virtualizer.scrollToIndex(item.index + (event.key === "ArrowDown" ? 1 : -1), { align: "auto" });
                        requestAnimationFrame(() => cardIn(scroller.current, next.id)?.focus());
                      }
                      event.preventDefault();
                      return;
                    }
                    onKey(event, contact, item.index);
                  }}
                >
                  <Avatar contact={contact} size="sm" />
                  <span className="crm-card__text">
                    <span className="crm-card__name">{contact.name}</span>
                    <span className="crm-card__co">{contact.co || "—"}</span>
                  </span>
                </div>
              );
            })}
          </div>
        )}
      </div>
    </div>
  );
}
