import type { FocusEvent, KeyboardEvent } from "react";
import type { FieldBinding, FieldFrameProps } from "./Field";
import { Field, frameOf } from "./Field";

type Control = HTMLInputElement | HTMLTextAreaElement;

export interface TextFieldProps extends FieldBinding<string>, FieldFrameProps {
  /** Several lines in a text area instead of one line. */
  multiline?: boolean;
  rows?: number;
  type?: "text" | "email" | "password" | "search" | "tel" | "url";
  placeholder?: string;
  autoFocus?: boolean;
  autoComplete?: string;
  maxLength?: number;
  disabled?: boolean;
  readOnly?: boolean;
  spellCheck?: boolean;
  "data-testid"?: string;
  onFocus?(event: FocusEvent<Control>): void;
  onKeyDown?(event: KeyboardEvent<Control>): void;
}

/** A text input, or a text area with `multiline`, in a labelled field. */
export function TextField(props: TextFieldProps) {
  const { multiline = false, rows = 3 } = props;
  const shared = {
    name: props.name,
    value: props.value,
    placeholder: props.placeholder,
    autoFocus: props.autoFocus,
    autoComplete: props.autoComplete,
    maxLength: props.maxLength,
    disabled: props.disabled,
    readOnly: props.readOnly,
    spellCheck: props.spellCheck,
    "data-testid": props["data-testid"],
    onFocus: props.onFocus,
    onKeyDown: props.onKeyDown,
    onBlur: () => props.onBlur?.(),
    ref: props.controlRef,
  };
  return (
    <Field {...frameOf(props)}>
      {(control) =>
        multiline ? (
          <textarea
            {...control}
            {...shared}
            className="kit-input kit-input--multiline"
            rows={rows}
            onChange={(event) => props.onChange(event.target.value)}
          />
        ) : (
          <input
            {...control}
            {...shared}
            className="kit-input"
            type={props.type ?? "text"}
            onChange={(event) => props.onChange(event.target.value)}
          />
        )
      }
    </Field>
  );
}
