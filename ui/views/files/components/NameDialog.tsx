import { useState } from "react";
import { TextField } from "../../../kit/TextField";
import { useFilesText } from "../hooks/useFilesText";
import { nameProblem } from "../model/operations";
import { Button } from "../../../kit/Button";
import { Dialog } from "../../../kit/Dialog";

export interface NameRequest {
  mode: "create" | "rename";
  /** The name the field starts with. */
  initial: string;
}

interface NameDialogProps {
  request: NameRequest;
  /** A valid name; the view asks the host and keeps the dialog open on a failure. */
  onCommit(name: string): void;
  onCancel(): void;
  busy: boolean;
}

/** New folder or rename: one field, Enter commits, Escape or a click outside cancels. */
export function NameDialog({ request, onCommit, onCancel, busy }: NameDialogProps) {
  const text = useFilesText();
  const [value, setValue] = useState(request.initial);
  const [invalid, setInvalid] = useState(false);
  const create = request.mode === "create";

  const commit = () => {
    const problem = nameProblem(value);
    setInvalid(problem === "invalid");
    if (problem !== null || busy) return;
    onCommit(value.trim());
  };

  return (
    <Dialog title={create ? text("files.newFolder") : text("files.rename")} onDismiss={onCancel} className="files-modal" width={400}>
      <TextField
        name="name"
        className="files-modal__name"
        label={create ? text("files.modal.folderName") : text("files.modal.newName")}
        hideLabel
        autoFocus
        value={value}
        placeholder={create ? text("files.modal.folderName") : text("files.modal.newName")}
        error={invalid ? text("files.name.invalid") : null}
        onFocus={(event) => {
          // The name is selected up to its extension, ready to be typed over.
          const dot = event.target.value.lastIndexOf(".");
          event.target.setSelectionRange(0, dot > 0 ? dot : event.target.value.length);
        }}
        onChange={(next) => {
          setValue(next);
          setInvalid(false);
        }}
        onKeyDown={(event) => {
          if (event.key === "Enter") {
            event.preventDefault();
            commit();
          }
        }}
      />
      <div className="files-modal__actions">
        <Button onClick={onCancel}>{text("files.cancel")}</Button>
        <Button variant="accent" onClick={commit} disabled={busy}>
          {create ? text("files.create") : text("files.save")}
        </Button>
      </div>
    </Dialog>
  );
}
