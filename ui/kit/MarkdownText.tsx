import type { ReactNode } from "react";
import { Icon } from "./Icon";
import type { InlinePiece } from "./markdown";
import { answerBlocks, inlinePieces } from "./markdown";
import "./markdown.css";

function Inline({ pieces }: { pieces: readonly InlinePiece[] }): ReactNode {
  return pieces.map((piece, index) => {
    switch (piece.kind) {
      case "text":
        return piece.text;
      case "code":
        return (
          <code key={index} className="md-inline-code">
            {piece.text}
          </code>
        );
      case "ref":
        return (
          <span key={index} className="md-ref" title={piece.name}>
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
 * An AI answer shown from its Markdown subset. Only React elements and text nodes are made, so
 * markup, scripts or links inside an answer are shown as the characters they are.
 */
export function MarkdownText({ text, className }: { text: string; className?: string }) {
  return (
    <div className={className === undefined ? "md-text" : `md-text ${className}`}>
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
              <p key={index} className="md-text__heading">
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
              <pre key={index} className="md-code">
                <code>{block.lines.join("\n")}</code>
              </pre>
            );
        }
      })}
    </div>
  );
}
