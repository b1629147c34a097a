import { withDayWord } from "../../common/timeLabel";
import type { EmailText } from "../hooks/useEmailText";

/** A message's stored time text ("Today", "Yesterday", "Draft" or a clock time) in the shown language. */
export function shownTime(stored: string, text: EmailText): string {
  if (stored === "Draft") return text("email.when.draft");
  return withDayWord(stored, { today: text("email.when.today"), yesterday: text("email.when.yesterday") });
}
