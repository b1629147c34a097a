import type { Note } from "../hooks/useTransientNote";

/** A row's status line: a polite note, or an error read out at once. */
export function StatusNote({ note }: { note: Note | null }) {
  if (note === null) return null;
  return (
    <p className={note.error ? "settings-note settings-note--error" : "settings-note"} role={note.error ? "alert" : "status"}>
      {note.text}
    </p>
  );
}
