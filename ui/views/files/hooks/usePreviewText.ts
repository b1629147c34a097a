import { useEffect, useState } from "react";
import { extractDocumentText } from "../../../documents/extractDocumentText";
import type { DirEntry } from "../../../platform/files";
import { readTextFile } from "../../../platform/files";
import { previewMode } from "../model/previewMode";

/** Bytes of a text file the preview reads. */
export const PREVIEW_TEXT_BYTES = 60_000;

export interface PreviewText {
  text: string;
  reading: boolean;
}

const IDLE: PreviewText = { text: "", reading: false };

async function readPreview(entry: DirEntry): Promise<string> {
  const mode = previewMode(entry);
  if (mode === "text") return readTextFile(entry.path, PREVIEW_TEXT_BYTES);
  if (mode === "office") {
    const document = await extractDocumentText(entry);
    return document.ok ? document.text : "";
  }
  return "";
}

/** The text the preview pane shows for text and office files; empty for everything else. */
export function usePreviewText(entry: DirEntry | null): PreviewText {
  const [preview, setPreview] = useState<PreviewText>(IDLE);

  useEffect(() => {
    if (entry === null) {
      setPreview(IDLE);
      return;
    }
    const mode = previewMode(entry);
    if (mode !== "text" && mode !== "office") {
      setPreview(IDLE);
      return;
    }
    let current = true;
    setPreview({ text: "", reading: true });
    void readPreview(entry).then((text) => {
      if (current) setPreview({ text, reading: false });
    });
    return () => {
      current = false;
    };
  }, [entry]);

  return preview;
}
