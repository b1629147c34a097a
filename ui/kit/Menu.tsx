import type { KeyboardEvent, ReactNode, RefObject } from "react";
import { useCallback, useEffect, useId, useLayoutEffect, useRef, useState } from "react";
import { createPortal } from "react-dom";
import { Icon } from "./Icon";
import type { IconName } from "./Icon";
import { useDismiss } from "./useDismiss";
import "./kit.css";

export interface MenuItem {
  id: string;
  label: ReactNode;
  /** The text type-ahead matches; the label when it is text. */
  textValue?: string;
  icon?: IconName;
  /** A key hint shown at the end of the row ("F2", "Del"). */
  shortcut?: string;
  /** A second line under the label. */
  description?: ReactNode;
  danger?: boolean;
  disabled?: boolean;
  /** Set for a choice among several: the item is a radio item with this state. */
  checked?: boolean;
  onSelect(): void;
}

export interface MenuSeparator {
  id: string;
  separator: true;
}

export type MenuEntry = MenuItem | MenuSeparator;

/** Below an element (its start or end edge lined up with the menu's), or at a point of the window. */
export type MenuAnchor = { element: RefObject<HTMLElement | null>; align?: "start" | "end"; side?: "below" | "above" } | { x: number; y: number };

export interface MenuProps {
  /** The accessible name of the menu. */
  label: string;
  anchor: MenuAnchor;
  items: ReadonlyArray<MenuEntry>;
  /** Called on every way out: Escape, a choice, a press outside, a scroll, Tab. */
  onClose(): void;
  id?: string;
  className?: string;
}

const GAP = 4;
const EDGE = 4;

function isItem(entry: MenuEntry): entry is MenuItem {
  return !("separator" in entry);
}

function textOf(item: MenuItem): string {
  if (item.textValue !== undefined) return item.textValue;
  return typeof item.label === "string" ? item.label : "";
}

function place(menu: HTMLElement, anchor: MenuAnchor): void {
  const width = menu.offsetWidth;
  const height = menu.offsetHeight;
  const viewW = window.innerWidth;
  const viewH = window.innerHeight;
  let left: number;
  let top: number;
  if ("element" in anchor) {
    const box = anchor.element.current?.getBoundingClientRect();
    if (box === undefined) return;
    left = anchor.align === "end" ? box.right - width : box.left;
    const below = box.bottom + GAP;
    const above = box.top - GAP - height;
    const wantAbove = anchor.side === "above";
    top = wantAbove ? (above >= EDGE ? above : below) : below + height > viewH - EDGE && above >= EDGE ? above : below;
  } else {
    left = anchor.x + width > viewW - EDGE ? anchor.x - width : anchor.x;
    top = anchor.y + height > viewH - EDGE ? anchor.y - height : anchor.y;
  }
  left = Math.max(EDGE, Math.min(left, viewW - width - EDGE));
  top = Math.max(EDGE, Math.min(top, viewH - height - EDGE));
  menu.style.left = `${Math.round(left)}px`;
  menu.style.top = `${Math.round(top)}px`;
}

/**
 * A menu over the page, anchored to an element or a point. It takes the focus when it opens
 * (the checked item, else the first enabled one); arrow keys, Home and End move between enabled
 * items, a letter jumps to the next item starting with it, Enter or Space chooses. Escape, a
 * choice, Tab or a press outside closes it, and the focus goes back where it was before.
 */
export function Menu({ label, anchor, items, onClose, id, className }: MenuProps) {
  const menu = useRef<HTMLDivElement>(null);
  const trigger = useRef<HTMLElement | null>("element" in anchor ? anchor.element.current : null);
  // Read while rendering, before the menu takes the focus.
  const [opener] = useState(() => (document.activeElement instanceof HTMLElement ? document.activeElement : null));
  const closed = useRef(false);

  const close = useCallback(() => {
    if (closed.current) return;
    closed.current = true;
    onClose();
  }, [onClose]);

  useDismiss(true, [menu, trigger], close);

  useLayoutEffect(() => {
    const element = menu.current;
    if (element !== null) place(element, anchor);
  });

  useEffect(() => {
    const element = menu.current;
    const start =
      element?.querySelector<HTMLElement>('[aria-checked="true"]:not([aria-disabled="true"])') ??
      element?.querySelector<HTMLElement>('[role^="menuitem"]:not([aria-disabled="true"])');
    start?.focus({ preventScroll: true });
    return () => {
      // Focus left inside the menu (now gone) or on the page body goes back to where it was.
      const now = document.activeElement;
      const lost = now === null || now === document.body || element?.contains(now) === true;
      const back = opener ?? trigger.current;
      if (lost && back?.isConnected === true) back.focus({ preventScroll: true });
    };
  }, [opener]);

  const enabled = (): HTMLElement[] =>
    Array.from(menu.current?.querySelectorAll<HTMLElement>('[role^="menuitem"]:not([aria-disabled="true"])') ?? []);

  const move = (to: (index: number, count: number) => number) => {
    const list = enabled();
    if (list.length === 0) return;
    const at = list.indexOf(document.activeElement as HTMLElement);
    list[to(at, list.length)]?.focus({ preventScroll: true });
  };

  const choose = (item: MenuItem) => {
    if (item.disabled === true) return;
    close();
    item.onSelect();
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const key = event.key;
    if (key === "ArrowDown") move((at, n) => (at + 1) % n);
    else if (key === "ArrowUp") move((at, n) => (at <= 0 ? n - 1 : at - 1));
    else if (key === "Home") move(() => 0);
    else if (key === "End") move((_, n) => n - 1);
    else if (key === "Tab") close();
    else if (key.length === 1 && key !== " " && !event.ctrlKey && !event.metaKey && !event.altKey) {
      const list = enabled();
      const at = list.indexOf(document.activeElement as HTMLElement);
      const wanted = key.toLocaleLowerCase();
      for (let step = 1; step <= list.length; step += 1) {
        const candidate = list[(at + step) % list.length];
        if (candidate?.dataset.text?.toLocaleLowerCase().startsWith(wanted) === true) {
          candidate.focus({ preventScroll: true });
          break;
        }
      }
    } else return;
    event.preventDefault();
    event.stopPropagation();
  };

  return createPortal(
    <div
      ref={menu}
      id={id}
      className={className === undefined ? "kit-menu" : `kit-menu ${className}`}
      role="menu"
      aria-label={label}
      aria-orientation="vertical"
      tabIndex={-1}
      onKeyDown={onKeyDown}
      onContextMenu={(event) => event.preventDefault()}
    >
      {items.map((entry) =>
        isItem(entry) ? (
          <button
            key={entry.id}
            type="button"
            tabIndex={-1}
            role={entry.checked === undefined ? "menuitem" : "menuitemradio"}
            aria-checked={entry.checked}
            aria-disabled={entry.disabled === true ? true : undefined}
            data-text={textOf(entry)}
            data-item={entry.id}
            className={entry.danger === true ? "kit-menu__item kit-menu__item--danger" : "kit-menu__item"}
            onClick={() => choose(entry)}
            onKeyDown={(event) => {
              if (event.key !== "Enter" && event.key !== " ") return;
              event.preventDefault();
              event.stopPropagation();
              choose(entry);
            }}
          >
            {entry.checked !== undefined ? (
              <span className="kit-menu__mark">{entry.checked && <Icon name="check" size={13} />}</span>
            ) : null}
            {entry.icon !== undefined && <Icon name={entry.icon} size={14} />}
            <span className="kit-menu__text">
              <span className="kit-menu__label">{entry.label}</span>
              {entry.description !== undefined && <span className="kit-menu__desc">{entry.description}</span>}
            </span>
            {entry.shortcut !== undefined && <kbd>{entry.shortcut}</kbd>}
          </button>
        ) : (
          <div key={entry.id} className="kit-menu__separator" role="separator" />
        ),
      )}
    </div>,
    document.body,
  );
}

export interface MenuButtonProps {
  /** The accessible name of the menu. */
  label: string;
  items: ReadonlyArray<MenuEntry>;
  children: ReactNode;
  className?: string;
  title?: string;
  /** The button's accessible name when its content is not enough. */
  ariaLabel?: string;
  align?: "start" | "end";
  side?: "below" | "above";
  menuClassName?: string;
  disabled?: boolean;
}

/** A button that opens a menu below it; ArrowDown or ArrowUp on the button opens it too. */
export function MenuButton({ label, items, children, className, title, ariaLabel, align = "start", side, menuClassName, disabled }: MenuButtonProps) {
  const [open, setOpen] = useState(false);
  const button = useRef<HTMLButtonElement>(null);
  const menuId = useId();
  const close = useCallback(() => setOpen(false), []);
  return (
    <>
      <button
        ref={button}
        type="button"
        className={className}
        title={title}
        aria-label={ariaLabel}
        aria-haspopup="menu"
        aria-expanded={open}
        aria-controls={open ? menuId : undefined}
        disabled={disabled}
        onClick={() => setOpen((was) => !was)}
        onKeyDown={(event) => {
          if (event.key !== "ArrowDown" && event.key !== "ArrowUp") return;
          event.preventDefault();
          setOpen(true);
        }}
      >
        {children}
      </button>
      {open && (
        <Menu id={menuId} label={label} anchor={{ element: button, align, side }} items={items} onClose={close} className={menuClassName} />
      )}
    </>
  );
}
