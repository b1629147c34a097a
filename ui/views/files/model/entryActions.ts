import type { DirEntry } from "../../../platform/files";

/** What the list and the grid report about the pointer and keys on one entry. */
export interface EntryActions {
  /** A file is shown in the preview; a folder is left alone. */
  preview(entry: DirEntry): void;
  toggle(entry: DirEntry): void;
  quickLook(entry: DirEntry): void;
  /** A folder is entered, a file opens in its default application. */
  open(entry: DirEntry): void;
  menu(entry: DirEntry, x: number, y: number): void;
}
