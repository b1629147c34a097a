import { Button } from "../../../kit/Button";
import { Icon } from "../../../kit/Icon";
import { TypingIndicator } from "../../../cloud/TypingIndicator";
import type { Tone } from "../model/ai";
import type { EmailText } from "../hooks/useEmailText";

export interface ReplyPaneProps {
  addr: string;
  value: string;
  drafting: boolean;
  cost: string | null;
  tone: Tone;
  text: EmailText;
  onChange(value: string): void;
  onQuick(kind: "confirm" | "info"): void;
  onRewrite(): void;
  onTone(): void;
  onSend(): void;
}

/** The reply box under the AI bar: quick replies, an AI draft in a tone, and Send to the local Sent folder. */
export function ReplyPane({ addr, value, drafting, cost, tone, text, onChange, onQuick, onRewrite, onTone, onSend }: ReplyPaneProps) {
  return (
    <section className="email-card email-reply" aria-label={text("email.reply.title")}>
      <header className="email-card__head">
        <Icon name="sparkle" size={14} />
        <span className="email-card__title">{text("email.reply.title")}</span>
        <span className="email-tag">{text("email.ai.cloud")}</span>
        <span className="email-reply__to">{text("email.reply.to", { addr })}</span>
      </header>
      <div className="email-reply__quick">
        <span className="email-muted">{text("email.reply.quickHint")}</span>
        <button type="button" className="email-quick" onClick={() => onQuick("confirm")}>
          {text("email.reply.confirmReceipt")}
        </button>
        <button type="button" className="email-quick" onClick={() => onQuick("info")}>
          {text("email.reply.requestInfo")}
        </button>
        <button type="button" className="email-quick" onClick={onRewrite} disabled={drafting}>
          {text("email.reply.aiRewrite")}
        </button>
      </div>
      <textarea
        className="kit-textbox email-input email-reply__text"
        aria-label={text("email.reply.title")}
        rows={6}
        value={value}
        placeholder={drafting ? text("email.reply.draftingPlaceholder") : text("email.reply.contentPlaceholder")}
        onChange={(event) => onChange(event.target.value)}
      />
      <footer className="email-card__foot email-reply__foot">
        <span className="email-reply__cost">{drafting ? <TypingIndicator label={text("email.reply.draftingCost")} /> : (cost ?? text("email.reply.localCost"))}</span>
        <Button size="sm" onClick={onTone}>
          {text("email.tone.label")} {text(`email.tone.${tone}`)}
        </Button>
        <Button size="sm" variant="accent" icon="send" onClick={onSend}>
          {text("email.reply.send")}
        </Button>
      </footer>
    </section>
  );
}
