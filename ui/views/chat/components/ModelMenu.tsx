import { useRef, useState } from "react";
import { Icon } from "../../../kit/Icon";
import { Menu } from "../../../kit/Menu";
import type { ChatText } from "../hooks/useChatText";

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
  const chip = useRef<HTMLButtonElement>(null);
  return (
    <span className="chat-model">
      <button
        ref={chip}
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
        <Menu
          label={text("chat.model.generic")}
          anchor={{ element: chip, side: "above" }}
          onClose={() => onOpenChange(false)}
          className="chat-model__menu"
          items={[
            {
              id: "cloud",
              textValue: modelName,
              label: (
                <span className="chat-model__name">
                  {modelName} <span className="badge">{sourceTag}</span> <span className="badge">{text("chat.cloudTag")}</span>
                </span>
              ),
              description: text("chat.model.qwen.desc"),
              checked: chosen,
              onSelect: () => setChosen(true),
            },
          ]}
        />
      )}
    </span>
  );
}
