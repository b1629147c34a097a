import { useVirtualizer } from "@tanstack/react-virtual";
import { useRef } from "react";
import type { ChatText } from "../hooks/useChatText";
import { useFollowNewest } from "../hooks/useFollowNewest";
import type { ChatMessage, ChatThread } from "../model/types";
import { MessageItem } from "./MessageItem";
import { Icon } from "../../../kit/Icon";

export interface MessageListProps {
  messages: readonly ChatMessage[];
  thread: ChatThread | null;
  text: ChatText;
  sourceTag: string;
  running: boolean;
  scrollTick: number;
  onRegenerate(id: string): void;
}

/** The thread, drawn a screenful at a time so long conversations stay quick. */
export function MessageList({ messages, thread, text, sourceTag, running, scrollTick, onRegenerate }: MessageListProps) {
  const scroller = useRef<HTMLDivElement>(null);
  const follow = useFollowNewest(scroller, scrollTick);
  const virtualizer = useVirtualizer({
    count: messages.length,
    getScrollElement: () => scroller.current,
    estimateSize: () => 140,
    overscan: 6,
    getItemKey: (index) => messages[index]?.id ?? index,
    initialRect: { width: 800, height: 700 },
  });

  return (
    <div className="chat-thread-wrap">
      <div ref={scroller} className="chat-thread" onScroll={follow.onScroll}>
        <div className="chat-thread__inner" style={{ height: virtualizer.getTotalSize() }}>
          {virtualizer.getVirtualItems().map((item) => {
            const message = messages[item.index];
            if (message === undefined) return null;
            return (
              <div
                key={item.key}
                data-index={item.index}
                ref={virtualizer.measureElement}
                className="chat-thread__row"
                style={{ transform: `translateY(${item.start}px)` }}
              >
                <MessageItem
                  message={message}
                  thread={thread}
                  text={text}
                  sourceTag={sourceTag}
                  running={running}
                  onRegenerate={onRegenerate}
                />
              </div>
            );
          })}
        </div>
      </div>
      {follow.away && (
        <button type="button" className="chat-jump" title={text("chat.jumpNewest")} aria-label={text("chat.jumpNewest")} onClick={follow.jump}>
          <Icon name="arrow-down" size={16} />
        </button>
      )}
    </div>
  );
}
