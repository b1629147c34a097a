import { useEffect, useLayoutEffect, useRef } from "react";
import type { DirEntry } from "../../../platform/files";
import type { ChatText } from "../hooks/useChatText";
import { useWorkspaceDocuments } from "../hooks/useWorkspaceDocuments";
import type { TurnEstimate } from "../model/turn";
import type { ChatAttachment } from "../model/types";
import { AttachmentPicker } from "./AttachmentPicker";
import { ModelMenu } from "./ModelMenu";
import { SizeEstimate } from "./SizeEstimate";
import { Icon } from "../../../kit/Icon";
import { useDismiss } from "../../../kit/useDismiss";
import "../../../kit/kit.css";

const MAX_HEIGHT = 120;

export interface ComposerProps {
  text: ChatText;
  value: string;
  attachments: readonly ChatAttachment[];
  running: boolean;
  estimate: TurnEstimate;
  modelName: string;
  sourceTag: string;
  focusTick: number;
  pickerOpen: boolean;
  modelMenuOpen: boolean;
  onPickerOpenChange(open: boolean): void;
  onModelMenuOpenChange(open: boolean): void;
  onChange(value: string): void;
  onAttach(entry: DirEntry): void;
  onRemoveAttachment(path: string): void;
  onSend(): void;
  onStop(): void;
}

/** The question box with its attachments, send or stop, and the request size. */
export function Composer(props: ComposerProps) {
  const clip = useRef<HTMLSpanElement>(null);
  // The picker sits in the composer, so a scroll of the answers above does not move it.
  useDismiss(props.pickerOpen, [clip], () => props.onPickerOpenChange(false), { closeOnScroll: false });
  const { text, value, attachments, running } = props;
  const field = useRef<HTMLTextAreaElement>(null);
  const workspace = useWorkspaceDocuments();

  // One row that grows with the text up to 120 pixels and shrinks back when emptied.
  useLayoutEffect(() => {
    const element = field.current;
    if (!element) return;
    element.style.height = "auto";
    element.style.height = `${Math.min(element.scrollHeight, MAX_HEIGHT)}px`;
  }, [value]);

  useEffect(() => {
    if (props.focusTick > 0) field.current?.focus();
  }, [props.focusTick]);

  const canSend = value.trim() !== "" || attachments.length > 0;
  const sendOrStop = () => (running ? props.onStop() : props.onSend());

  return (
    <div className="chat-composer">
      {attachments.length > 0 && (
        <ul className="chat-attachments">
          {attachments.map((doc) => (
            <li key={doc.path} className={doc.content.trim() === "" ? "chat-attachment unread" : "chat-attachment"} title={doc.path}>
              <Icon name="document" size={13} />
              <span className="chat-attachment__name">{doc.name}</span>
              <button
                type="button"
                className="chat-attachment__remove"
                title={text("chat.attach.remove.title")}
                aria-label={text("chat.attach.remove.aria", { name: doc.name })}
                onClick={() => props.onRemoveAttachment(doc.path)}
              >
                ×
              </button>
            </li>
          ))}
        </ul>
      )}
      <div className="chat-composer__box">
        <span ref={clip} className="chat-composer__clip">
          <button
            type="button"
            className="iconbtn"
            title={text("chat.attach.button.title")}
            aria-label={text("chat.attach.button.aria")}
            aria-expanded={props.pickerOpen}
            onClick={() => props.onPickerOpenChange(!props.pickerOpen)}
          >
            <Icon name="clip" size={17} />
          </button>
          {props.pickerOpen && (
            <AttachmentPicker
              text={text}
              workspace={workspace}
              onPick={(entry) => {
                props.onPickerOpenChange(false);
                props.onAttach(entry);
              }}
            />
          )}
        </span>
        <textarea
          ref={field}
          className="kit-bare-input chat-composer__field"
          rows={1}
          value={value}
          placeholder={text("chat.composer.placeholder")}
          aria-label={text("chat.composer.placeholder")}
          onChange={(event) => props.onChange(event.target.value)}
          onKeyDown={(event) => {
            if (event.key !== "Enter" || event.shiftKey || event.nativeEvent.isComposing) return;
            event.preventDefault();
            sendOrStop();
          }}
        />
        <button
          type="button"
          className={running ? "chat-send stop" : "chat-send"}
          title={text(running ? "chat.send.stop.title" : "chat.send.title")}
          aria-label={text(running ? "chat.send.stop.aria" : "chat.send.aria")}
          disabled={!running && !canSend}
          onClick={sendOrStop}
        >
          {running ? <Icon name="stop" size={16} /> : <Icon name="submit" size={16} />}
        </button>
      </div>
      <div className="chat-composer__meta">
        <SizeEstimate estimate={props.estimate} composer={value} text={text} />
        <ModelMenu
          text={text}
          modelName={props.modelName}
          sourceTag={props.sourceTag}
          open={props.modelMenuOpen}
          onOpenChange={props.onModelMenuOpenChange}
        />
        <span className="chat-composer__privacy">{text("chat.meta.privacy")}</span>
      </div>
    </div>
  );
}
