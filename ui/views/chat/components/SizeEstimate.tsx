import type { ChatText } from "../hooks/useChatText";
import type { TurnEstimate } from "../model/turn";
import { formatEstimate } from "../model/turn";

/** The request size shown under the composer while typing. */
export function SizeEstimate({ estimate, composer, text }: { estimate: TurnEstimate; composer: string; text: ChatText }) {
  const amount = <strong>{formatEstimate(estimate.tokens)}</strong>;
  let words;
  if (estimate.documents > 0) {
    const unit = text(estimate.documents === 1 ? "chat.meta.document" : "chat.meta.documents");
    words = (
      <>
        {text("chat.meta.est")} {amount} {text("chat.meta.tokensIncl")} {estimate.documents} {unit}
      </>
    );
  } else if (composer.trim() !== "") {
    words = (
      <>
        {text("chat.meta.est")} {amount} {text("chat.meta.tokensThisTurn")}
      </>
    );
  } else {
    words = (
      <>
        {text("chat.meta.ctx")} {amount} {text("chat.meta.tokensCtx")}
      </>
    );
  }
  return (
    <span className="chat-estimate" data-testid="chat-estimate">
      {words}
    </span>
  );
}
