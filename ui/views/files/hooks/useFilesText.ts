import type { ViewText } from "../../../shell/viewText";
import { makeViewText } from "../../../shell/viewText";
import type { FilesTextKey } from "../dictionary";
import { filesDictionary } from "../dictionary";

export type FilesText = ViewText<FilesTextKey>;

/** The view's texts in the current language, with {placeholders} replaced literally. */
export const useFilesText: () => FilesText = makeViewText(filesDictionary);
