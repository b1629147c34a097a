import type { KeyboardEvent, ReactNode } from "react";
import { useRef } from "react";
import "./kit.css";

export interface TabItem<Id extends string> {
  id: Id;
  label: ReactNode;
  /** A number shown in a badge after the label. */
  count?: number;
}

export interface TabsProps<Id extends string> {
  /** The accessible name of the tab list. */
  label: string;
  tabs: ReadonlyArray<TabItem<Id>>;
  value: Id;
  onChange(id: Id): void;
  /** The id of the panel the tabs control, when there is one. */
  panelId?: string;
  className?: string;
}

/**
 * A row of tabs. Only the selected tab is in the Tab order; Left and Right (wrapping), Home and
 * End move to another tab and select it.
 */
export function Tabs<Id extends string>({ label, tabs, value, onChange, panelId, className }: TabsProps<Id>) {
  const list = useRef<HTMLDivElement>(null);
  const go = (index: number) => {
    const tab = tabs[(index + tabs.length) % tabs.length];
    if (tab === undefined) return;
    onChange(tab.id);
    list.current?.querySelector<HTMLElement>(`[data-tab="${tab.id}"]`)?.focus();
  };
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const at = tabs.findIndex((tab) => tab.id === value);
    if (event.key === "ArrowRight") go(at + 1);
    else if (event.key === "ArrowLeft") go(at - 1);
    else if (event.key === "Home") go(0);
    else if (event.key === "End") go(tabs.length - 1);
    else return;
    event.preventDefault();
  };
  return (
    <div ref={list} className={className === undefined ? "kit-tabs" : `kit-tabs ${className}`} role="tablist" aria-label={label} onKeyDown={onKeyDown}>
      {tabs.map((tab) => {
        const selected = tab.id === value;
        return (
          <button
            key={tab.id}
            type="button"
            role="tab"
            data-tab={tab.id}
            aria-selected={selected}
            aria-controls={panelId}
            tabIndex={selected ? 0 : -1}
            className="kit-tab"
            onClick={() => onChange(tab.id)}
          >
            {tab.label}
            {tab.count !== undefined && <span className="kit-tab__count">{tab.count}</span>}
          </button>
        );
      })}
    </div>
  );
}
