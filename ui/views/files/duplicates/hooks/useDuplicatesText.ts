import { useCallback } from "react";
import { useLang } from "../../../../shell/useLang";
import type { FilesTextKey } from "../../dictionary";
import { useFilesText } from "../../hooks/useFilesText";
import type { DuplicatesTextKey } from "../dictionary";
import { duplicatesDictionary } from "../dictionary";

type Values = Readonly<Record<string, string | number>>;

export type DuplicatesText = (key: DuplicatesTextKey | FilesTextKey, values?: Values) => string;

function isDuplicatesKey(key: string): key is DuplicatesTextKey {
  return key in duplicatesDictionary.en;
}

/** The finder's own texts and the Files texts it shares (Open, Trash, Close…), {placeholders} filled. */
export function useDuplicatesText(): DuplicatesText {
  const { t } = useLang();
  const filesText = useFilesText();
  return useCallback(
    (key, values) => {
      if (!isDuplicatesKey(key)) return filesText(key, values);
      let text = t(key, duplicatesDictionary.en[key]);
      if (values) for (const [name, value] of Object.entries(values)) text = text.split(`{${name}}`).join(String(value));
      return text;
    },
    [t, filesText],
  );
}
