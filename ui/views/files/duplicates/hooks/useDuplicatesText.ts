import type { ViewText } from "../../../../shell/viewText";
import { makeViewText } from "../../../../shell/viewText";
import type { FilesTextKey } from "../../dictionary";
import { filesDictionary } from "../../dictionary";
import type { DuplicatesTextKey } from "../dictionary";
import { duplicatesDictionary } from "../dictionary";

export type DuplicatesText = ViewText<DuplicatesTextKey | FilesTextKey>;

/** The finder's own texts and the Files texts it shares (Open, Trash, Close…), {placeholders} filled. */
export const useDuplicatesText: () => DuplicatesText = makeViewText({
  en: { ...filesDictionary.en, ...duplicatesDictionary.en },
  vi: { ...filesDictionary.vi, ...duplicatesDictionary.vi },
});
