import type { ReactNode } from "react";
import type { InlinePiece } from "../answerMarkup";
import { answerBlocks, inlinePieces } from "../answerMarkup";
import { Icon } from "../../../kit/Icon";

function Inline({ pieces }: { pieces: readonly InlinePiece[] }): ReactNode {
  return pieces.map((piece, index) => {
    switch (piece.kind) {
      case "text":
        return piece.text;
      case "code":
        return (
          <code key={index} className="chat-inline-code">
            {piece.text}
          </code>
        );
      case "ref":
        return (
          <span key={index} className="chat-ref" title={piece.name}>
            <Icon name="document" size={12} />
            {piece.name}
          </span>
        );
      case "bold":
        return (
          <strong key={index}>
            <Inline pieces={piece.pieces} />
          </strong>
        );
    }
  });
}

/**
 * An answer shown from its Markdown subset. Only React elements and text nodes are made, so
 * markup, scripts or links inside an answer are shown as the characters they are.
 */
export function AnswerBody({ text }: { text: string }) {
  return (
    <div className="chat-answer">
      {answerBlocks(text).map((block, index) => {
        switch (block.kind) {
          case "paragraph":
            return (
              <p key={index}>
                <Inline pieces={inlinePieces(block.text)} />
              </p>
            );
          case "heading":
            return (
              <p key={index} className="chat-answer__heading">
                <strong>
                  <Inline pieces={inlinePieces(block.text)} />
                </strong>
              </p>
            );
          case "list": {
            const items = block.items.map((item, itemIndex) => (
              <li key={itemIndex}>
                <Inline pieces={inlinePieces(item)} />
              </li>
            ));
            return block.ordered ? (
              <ol key={index} start={block.start}>
                {items}
              </ol>
            ) : (
              <ul key={index}>{items}</ul>
            );
          }
          case "code":
            return (
              <pre key={index} className="chat-code">
                <code>{block.lines.join("\n")}</code>
              </pre>
            );
        }
      })}
    </div>
  );
}
