import type { ReactNode } from "react";
import { Button } from "../../../kit/Button";
import { Icon } from "../../../kit/Icon";
import { SearchInput } from "../../../kit/SearchInput";
import { MenuButton } from "../../../kit/Menu";
import { Tabs } from "../../../kit/Tabs";
import type { CrmText } from "../hooks/useCrmText";
import type { ChipId, EmailFilter, SortBy, ViewMode, ViewPrefs } from "../model/listing";
import { CHIP_IDS } from "../model/listing";

interface ListPaneProps {
  text: CrmText;
  width: number;
  prefs: ViewPrefs;
  search: string;
  total: number;
  listed: number;
  chipCounts: Record<ChipId, number>;
  sources: readonly string[];
  onPrefs(change: Partial<ViewPrefs>): void;
  onChip(chip: ChipId): void;
  onSearch(value: string): void;
  onAdd(): void;
  onImport(): void;
  onExport(): void;
  children: ReactNode;
}

const count = (n: number) => n.toLocaleString("en-US");

/** The contacts column: heading, search, list/board switch, import and export, chips, sort and filters. */
export function ListPane(props: ListPaneProps) {
  const { text, prefs } = props;
  const sortItems = (["recent", "name", "stage"] as const).map((id: SortBy) => ({
    id,
    label: text(`crm.sort.${id}`),
    checked: prefs.sortBy === id,
    onSelect: () => props.onPrefs({ sortBy: id }),
  }));
  const sourceItems = [
    { id: "all", label: text("crm.source.all"), checked: prefs.sourceFilter === "all", onSelect: () => props.onPrefs({ sourceFilter: "all" }) },
    ...props.sources.map((source) => ({ id: `s:${source}`, label: source, checked: prefs.sourceFilter === source, onSelect: () => props.onPrefs({ sourceFilter: source }) })),
  ];
  const emailItems = (["all", "has", "none"] as const).map((id: EmailFilter) => ({
    id,
    label: text(id === "all" ? "crm.email.any" : `crm.email.${id}`),
    checked: prefs.emailFilter === id,
    onSelect: () => props.onPrefs({ emailFilter: id }),
  }));
  return (
    <div className="crm-list" style={{ width: props.width }}>
      <div className="crm-list__head">
        <h2 className="crm-list__title">
          {text("crm.list.title")} <span className="crm-list__total">{count(props.total)}</span>
        </h2>
        <Button variant="accent" size="sm" icon="plus" onClick={props.onAdd}>
          {text("crm.list.add")}
        </Button>
      </div>
      <SearchInput value={props.search} onValueChange={props.onSearch} label={text("crm.search.ph")} className="crm-search" />
      <div className="crm-list__tools">
        <Tabs<ViewMode>
          className="crm-switch"
          label={text("crm.view.label")}
          value={prefs.viewMode}
          onChange={(viewMode) => props.onPrefs({ viewMode })}
          tabs={[
            { id: "list", label: text("crm.view.list") },
            { id: "board", label: text("crm.view.board") },
          ]}
        />
        <span className="crm-list__spacer" />
        <Button size="sm" variant="ghost" icon="download" title={text("crm.import.tip")} aria-label={text("crm.import.tip")} onClick={props.onImport} />
        <Button size="sm" variant="ghost" icon="external" title={text("crm.export.tip")} aria-label={text("crm.export.tip")} onClick={props.onExport} />
      </div>
      <div className="crm-chips" role="group" aria-label={text("crm.filter.label")}>
        {CHIP_IDS.map((chip) => {
          const on = prefs.activeFilters.includes(chip);
          return (
            <button key={chip} type="button" className={`cat-chip crm-chip${on ? " on" : ""}`} aria-pressed={on} data-chip={chip} onClick={() => props.onChip(chip)}>
              {(chip === "new" || chip === "nego" || chip === "won") && <span className={`crm-dot crm-dot--${chip}`} aria-hidden="true" />}
              {chip === "prio" && <Icon name="spark" size={11} />}
              {text(`crm.filter.${chip}`)}
              <span className="crm-chip__count">{count(props.chipCounts[chip])}</span>
            </button>
          );
        })}
      </div>
      <div className="crm-list__filters">
        <MenuButton label={text("crm.sort.label")} items={sortItems} className="crm-filter" title={text("crm.sort.label")}>
          <Icon name="sort" size={12} /> {text(`crm.sort.${prefs.sortBy}`)}
        </MenuButton>
        <MenuButton label={text("crm.source.label")} items={sourceItems} className="crm-filter" title={text("crm.source.label")}>
          {prefs.sourceFilter === "all" ? text("crm.source.all") : prefs.sourceFilter}
        </MenuButton>
        <MenuButton label={text("crm.email.label")} items={emailItems} className="crm-filter" title={text("crm.email.label")}>
          {text(prefs.emailFilter === "all" ? "crm.email.any" : `crm.email.${prefs.emailFilter}`)}
        </MenuButton>
        <span className="crm-list__count" title={text("crm.count.tip")} data-testid="crm-count">
          {count(props.listed)}/{count(props.total)}
        </span>
      </div>
      <div className="crm-list__body">{props.children}</div>
    </div>
  );
}
