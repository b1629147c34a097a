import { createContext } from "react";

export interface SearchContextValue {
  /** Opens the palette (Ctrl+K does the same). */
  open(): void;
}

export const SearchContext = createContext<SearchContextValue | null>(null);

/** The key combination shown beside the title bar's search field. */
export const SEARCH_SHORTCUT = "Ctrl+K";
