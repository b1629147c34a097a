import { useRef } from "react";
import { createRoot } from "react-dom/client";
import { Button } from "../kit/Button";
import { Dialog } from "../kit/Dialog";
import type { ChatMessage } from "./askAi";
import type { AiText } from "./aiDictionary";
import { RequestPayload } from "./RequestPayload";
import type { LoggedExcerpt } from "./requestLog";

/** What a request will send, shown before it goes. */
export interface SendPreviewContent {
  messages: readonly ChatMessage[];
  excerpts: readonly LoggedExcerpt[];
  estimatedTokens: number;
  /** The wallet's balance now, when known. */
  balance: number | null;
  masked: number;
}

const grouping = new Intl.NumberFormat("en-US");

export function SendPreviewDialog({ content, text, onAnswer }: { content: SendPreviewContent; text: AiText; onAnswer(send: boolean): void }) {
  const cancel = useRef<HTMLButtonElement>(null);
  const { estimatedTokens, balance, masked } = content;
  return (
    <Dialog
      title={text("ai.preview.title")}
      description={text("ai.preview.intro")}
      onDismiss={() => onAnswer(false)}
      initialFocus={cancel}
      width={720}
      className="ai-preview"
      testId="ai-send-preview"
      actions={
        <>
          <Button ref={cancel} onClick={() => onAnswer(false)} data-testid="ai-preview-cancel">
            {text("ai.preview.cancel")}
          </Button>
          <Button variant="accent" icon="send" onClick={() => onAnswer(true)} data-testid="ai-preview-send">
            {text("ai.preview.send")}
          </Button>
        </>
      }
    >
      <div className="ai-preview__figures">
        <span data-testid="ai-preview-estimate">{text("ai.preview.estimate", { n: grouping.format(estimatedTokens) })}</span>
        {balance !== null && (
          <span data-testid="ai-preview-balance">{text("ai.preview.balanceAfter", { n: grouping.format(Math.max(0, balance - estimatedTokens)) })}</span>
        )}
        {masked > 0 && <span data-testid="ai-preview-masked">{text("ai.preview.masked", { n: String(masked) })}</span>}
      </div>
      <div className="ai-preview__body">
        <RequestPayload messages={content.messages} excerpts={content.excerpts} text={text} />
      </div>
    </Dialog>
  );
}

/**
 * Shows the preview over the page and answers whether to send. An abort of the request closes it
 * as a cancel. It has a root of its own, so a view's request needs nothing mounted for it.
 */
export function askToSend(content: SendPreviewContent, text: AiText, signal?: AbortSignal): Promise<boolean> {
  return new Promise((resolve) => {
    const host = document.createElement("div");
    host.dataset.aiPreviewHost = "";
    document.body.appendChild(host);
    const root = createRoot(host);
    let answered = false;
    const answer = (send: boolean) => {
      if (answered) return;
      answered = true;
      signal?.removeEventListener("abort", onAbort);
      root.unmount();
      host.remove();
      resolve(send);
    };
    const onAbort = () => answer(false);
    if (signal?.aborted) {
      answer(false);
      return;
    }
    signal?.addEventListener("abort", onAbort);
    root.render(<SendPreviewDialog content={content} text={text} onAnswer={answer} />);
  });
}
