import { createContext } from "react";

import type { IndexState } from "./searchService";

export interface SearchContextValue {
  /** Opens the palette (Ctrl+K does the same). */
  open(): void;
  /** Where filling the index has got to. */
  state: IndexState;
}

export const SearchContext = createContext<SearchContextValue | null>(null);

/** The key combination shown beside the title bar's search field. */
export const SEARCH_SHORTCUT = "Ctrl+K";
