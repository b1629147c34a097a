import { useContext } from "react";
import { Icon } from "../../kit/Icon";
import { useLang } from "../useLang";
import { SEARCH_SHORTCUT, SearchContext } from "./searchContext";
import "./search.css";

/** The title bar's search field: opens the palette (as Ctrl+K does). */
export function SearchField() {
  const { t } = useLang();
  const search = useContext(SearchContext);
  if (search === null) return null;
  const label = t("search.field", "Search");
  return (
    <button type="button" className="titlebar-search" aria-label={label} aria-keyshortcuts="Control+K" title={`${label} (${SEARCH_SHORTCUT})`} data-index-state={search.state} onClick={search.open}>
      <Icon name="search" size={14} />
      <span className="titlebar-search__label">{label}</span>
      <kbd className="titlebar-search__keys" aria-hidden="true">
        {SEARCH_SHORTCUT}
      </kbd>
    </button>
  );
}
