import { useCallback } from "react";
import { useLang } from "../../../shell/useLang";
import type { FilesTextKey } from "../dictionary";
import { filesDictionary } from "../dictionary";

export type FilesText = (key: FilesTextKey, values?: Readonly<Record<string, string | number>>) => string;

/** The view's texts in the current language, with {placeholders} replaced literally. */
export function useFilesText(): FilesText {
  const { t } = useLang();
  return useCallback(
    (key, values) => {
      let text = t(key, filesDictionary.en[key]);
      if (values) for (const [name, value] of Object.entries(values)) text = text.split(`{${name}}`).join(String(value));
      return text;
    },
    [t],
  );
}
