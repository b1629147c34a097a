import type { LineMessage } from "../hooks/useMessageLine";

export function MessageLine({ message }: { message: LineMessage | null }) {
  if (message === null) return null;
  return (
    <div className={message.error ? "files-message files-message--error" : "files-message"} role={message.error ? "alert" : "status"}>
      {message.text}
    </div>
  );
}
