import "./cloud.css";

/** Three blinking dots (and an optional label) while an AI answer is pending. */
export function TypingIndicator({ label }: { label?: string }) {
  return (
    <span className="ai-typing" role="status" aria-live="polite">
      <span className="ai-typing-dot" />
      <span className="ai-typing-dot" />
      <span className="ai-typing-dot" />
      {label ? <span className="ai-typing-label">{label}</span> : null}
    </span>
  );
}
