import type { ReactNode } from "react";
import { useState } from "react";
import { Icon } from "../kit/Icon";
import type { AiText, AiTextKey } from "./aiDictionary";
import type { ChatMessage } from "./askAi";
import { MASK_PATTERN } from "./requestExcerpts";
import type { LoggedExcerpt } from "./requestLog";
import "./requestPayload.css";


const grouping = new Intl.NumberFormat("en-US");

/** The text with every mask that stands in a hidden detail drawn as marked. */
export function markMasks(text: string): ReactNode[] {
  const out: ReactNode[] = [];
  let done = 0;
  for (const match of text.matchAll(MASK_PATTERN)) {
    if (match.index > done) out.push(text.slice(done, match.index));
    out.push(
      <mark key={match.index} className="ai-payload__mask">
        {match[0]}
      </mark>,
    );
    done = match.index + match[0].length;
  }
  if (done < text.length) out.push(text.slice(done));
  return out;
}

/** One excerpt folded under its file name; its text is drawn only while it is open. */
function Excerpt({ source, body, text }: { source: string; body: string; text: AiText }) {
  const [open, setOpen] = useState(false);
  return (
    <details className="ai-payload__excerpt" open={open} onToggle={(event) => setOpen(event.currentTarget.open)} data-source={source}>
      <summary>
        <Icon name="file" size={13} />
        <span className="ai-payload__source">{source}</span>
        <span className="ai-payload__size">{text("ai.payload.chars", { n: grouping.format(body.length) })}</span>
      </summary>
      {open && <pre className="ai-payload__text">{markMasks(body)}</pre>}
    </details>
  );
}

function roleKey(message: ChatMessage, index: number, count: number): AiTextKey {
  if (index === 0 && message.role === "system") return "ai.payload.system";
  if (index === count - 1) return "ai.payload.question";
  if (message.role === "user" && message.content.startsWith("Context:\n")) return "ai.payload.context";
  return "ai.payload.history";
}

/** The content of one message, its excerpts folded under their file names. */
function MessageBody({ content, excerpts, text }: { content: string; excerpts: readonly LoggedExcerpt[]; text: AiText }) {
  const pieces: ReactNode[] = [];
  let done = 0;
  for (const excerpt of [...excerpts].sort((a, b) => a.start - b.start)) {
    if (excerpt.start > done) pieces.push(<pre key={`t${done}`} className="ai-payload__text">{content.slice(done, excerpt.start)}</pre>);
    pieces.push(<Excerpt key={`e${excerpt.start}`} source={excerpt.source} body={content.slice(excerpt.start, excerpt.end)} text={text} />);
    done = excerpt.end;
  }
  if (done < content.length) pieces.push(<pre key={`t${done}`} className="ai-payload__text">{content.slice(done)}</pre>);
  return <>{pieces}</>;
}

/** A request's messages as they go to the service, each document excerpt folded under its file. */
export function RequestPayload({ messages, excerpts, text }: { messages: readonly ChatMessage[]; excerpts: readonly LoggedExcerpt[]; text: AiText }) {
  return (
    <ol className="ai-payload" data-testid="ai-payload">
      {messages.map((message, index) => (
        <li key={index} className="ai-payload__message" data-role={message.role}>
          <div className="ai-payload__role">{text(roleKey(message, index, messages.length))}</div>
          <MessageBody content={message.content} excerpts={excerpts.filter((excerpt) => excerpt.message === index)} text={text} />
        </li>
      ))}
    </ol>
  );
}
