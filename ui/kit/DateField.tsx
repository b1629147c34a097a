import { useEffect, useState } from "react";
import type { FieldBinding, FieldFrameProps } from "./Field";
import { Field, frameOf } from "./Field";
import { formatTypedDate, parseTypedDate } from "./dates";

export interface DateFieldProps extends FieldBinding<string | null>, FieldFrameProps {
  /** The message for text that is no real day, in the view's language. */
  formatError?: string;
  /** Shown while empty; "DD/MM/YYYY" unless the view says otherwise. */
  placeholder?: string;
  autoFocus?: boolean;
  disabled?: boolean;
  /**
   * The text in the field, for a form that keeps the date as typed (a draft, a record's date
   * stored as the user wrote it): the field then shows this text and reports each edit through
   * `onTextChange`; `value` must be the ISO date of that text. Without it the field keeps its
   * own text and shows a value set from outside as DD/MM/YYYY.
   */
  text?: string;
  onTextChange?(text: string): void;
}

const DEFAULT_FORMAT_ERROR = "Use the format DD/MM/YYYY — e.g. 24/08/2026.";

/**
 * A day typed as DD/MM/YYYY; the value is its ISO date ("2026-08-24"), or null while the field
 * is empty or holds no real day (31/04, or 29/02 outside a leap year). Text that is no day is
 * reported through `onInputError` and, once the field is left, shown under it.
 */
export function DateField(props: DateFieldProps) {
  const { error, value } = props;
  const formatError = props.formatError ?? DEFAULT_FORMAT_ERROR;
  const controlled = props.text !== undefined;
  const [ownText, setText] = useState(() => formatTypedDate(value));
  const text = props.text ?? ownText;
  const [left, setLeft] = useState(false);
  const typedValue = parseTypedDate(text);
  const unreadable = text.trim() !== "" && typedValue === null;

  // A value set from outside (a reset, a loaded record) replaces what was typed.
  useEffect(() => {
    if (!controlled && value !== typedValue && !(value === null && unreadable)) setText(formatTypedDate(value));
    // Only a change of the value from outside matters here, not each keystroke.
  }, [value]);

  const onInputError = props.onInputError;
  useEffect(() => {
    onInputError?.(unreadable ? formatError : null);
  }, [unreadable, formatError, onInputError]);

  const shownError = error ?? (left && unreadable ? formatError : null);
  return (
    <Field {...frameOf(props)} error={shownError}>
      {(control) => (
        <input
          {...control}
          ref={props.controlRef}
          name={props.name}
          className="kit-input kit-input--date"
          type="text"
          inputMode="numeric"
          autoComplete="off"
          maxLength={10}
          placeholder={props.placeholder ?? "DD/MM/YYYY"}
          autoFocus={props.autoFocus}
          disabled={props.disabled}
          value={text}
          onBlur={() => {
            setLeft(true);
            props.onBlur?.();
          }}
          onChange={(event) => {
            // Dots and dashes, as some people write dates, become slashes; letters never go in.
            const typed = event.target.value.replace(/[.-]/g, "/").replace(/[^\d/]/g, "");
            if (controlled) props.onTextChange?.(typed);
            else setText(typed);
            const parsed = parseTypedDate(typed);
            if (parsed !== value) props.onChange(parsed);
          }}
        />
      )}
    </Field>
  );
}
