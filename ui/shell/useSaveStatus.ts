import { useEffect, useState } from "react";
import { onSaveStatus, unsavedReason } from "../data/saveStatus";

/** The host's reason while some change could not be saved (and is being retried); else null. */
export function useSaveStatus(): string | null {
  const [reason, setReason] = useState<string | null>(unsavedReason);
  useEffect(() => {
    setReason(unsavedReason());
    return onSaveStatus(() => setReason(unsavedReason()));
  }, []);
  return reason;
}
