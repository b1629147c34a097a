import { useState } from "react";
import type { ChatText } from "../hooks/useChatText";
import { Icon } from "../../../kit/Icon";

export interface ModelMenuProps {
  text: ChatText;
  modelName: string;
  sourceTag: string;
  open: boolean;
  onOpenChange(open: boolean): void;
}

/** The model chip: one automatic cloud entry, the service picks the model per request. */
export function ModelMenu({ text, modelName, sourceTag, open, onOpenChange }: ModelMenuProps) {
  const [chosen, setChosen] = useState(true);
  return (
    <span className="chat-model" data-chat-popup="">
      <button
        type="button"
        className="chat-model__chip"
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={() => onOpenChange(!open)}
      >
        <Icon name="chip" size={13} />
        {modelName} · {sourceTag}
      </button>
      {open && (
        <div className="chat-menu chat-model__menu" role="menu">
          <button
            type="button"
            role="menuitemradio"
            aria-checked={chosen}
            className="chat-model__entry"
            onClick={() => {
              setChosen(true);
              onOpenChange(false);
            }}
          >
            <span className="chat-model__name">
              {modelName} <span className="badge">{sourceTag}</span> <span className="badge">{text("chat.cloudTag")}</span>
            </span>
            <span className="chat-model__desc">{text("chat.model.qwen.desc")}</span>
            {chosen && <Icon name="check" size={14} className="chat-model__check" />}
          </button>
        </div>
      )}
    </span>
  );
}
