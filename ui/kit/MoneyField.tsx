import type { KeyboardEvent } from "react";
import { useLayoutEffect, useRef, useState } from "react";
import type { FieldBinding, FieldFrameProps } from "./Field";
import { Field, frameOf } from "./Field";
import { caretAfterDigits, groupMoney, readMoney } from "./money";

export interface MoneyFieldProps extends FieldBinding<number | null>, FieldFrameProps {
  placeholder?: string;
  autoFocus?: boolean;
  disabled?: boolean;
  /** Shown under the field after text past the largest exact amount was refused, until the next accepted change. */
  tooLargeError?: string;
}

const countDigits = (text: string): number => text.replace(/\D/g, "").length;

/**
 * An amount of whole đồng. Only digits are taken, typed or pasted ("1.250.000 ₫" pastes as
 * 1250000); the field shows them grouped ("1,250,000") with the caret kept after the same digit.
 * Text that would pass the largest exact amount is refused and the field keeps what it had.
 */
export function MoneyField(props: MoneyFieldProps) {
  const { value } = props;
  const input = useRef<HTMLInputElement | null>(null);
  // Where the caret goes after the next render; a new object each time, so that a refused
  // keystroke (same value, nothing else changes) still renders and puts the caret back.
  const [caret, setCaret] = useState<{ at: number } | null>(null);
  const [refused, setRefused] = useState(false);
  const shown = groupMoney(value);

  useLayoutEffect(() => {
    const element = input.current;
    if (caret === null || element === null || document.activeElement !== element) return;
    element.setSelectionRange(caret.at, caret.at);
  }, [caret]);

  const change = (raw: string, caretInRaw: number) => {
    const reading = readMoney(raw);
    if (!reading.ok) {
      setRefused(true);
      // Back where it was before the refused text went in.
      setCaret({ at: Math.max(0, Math.min(shown.length, caretInRaw - (raw.length - shown.length))) });
      return;
    }
    setRefused(false);
    const next = groupMoney(reading.value);
    // Leading zeros are dropped: the caret counts only the digits that are kept.
    const dropped = countDigits(raw) - countDigits(next);
    setCaret({ at: caretAfterDigits(next, Math.max(0, countDigits(raw.slice(0, caretInRaw)) - dropped)) });
    if (reading.value !== value) props.onChange(reading.value);
  };

  // Backspace or Delete next to a thousands separator removes the digit beyond it.
  const stepOverSeparator = (event: KeyboardEvent<HTMLInputElement>) => {
    const element = event.currentTarget;
    const start = element.selectionStart ?? 0;
    if (start !== element.selectionEnd) return;
    if (event.key === "Backspace" && start > 0 && /\D/.test(element.value[start - 1] as string)) {
      element.setSelectionRange(start - 1, start - 1);
    } else if (event.key === "Delete" && start < element.value.length && /\D/.test(element.value[start] as string)) {
      element.setSelectionRange(start + 1, start + 1);
    }
  };

  return (
    <Field {...frameOf(props)} error={props.error ?? (refused ? props.tooLargeError : undefined)} adornment="₫">
      {(control) => (
        <input
          {...control}
          ref={(element) => {
            input.current = element;
            props.controlRef?.(element);
          }}
          name={props.name}
          className="kit-input kit-input--money"
          type="text"
          inputMode="numeric"
          autoComplete="off"
          placeholder={props.placeholder}
          autoFocus={props.autoFocus}
          disabled={props.disabled}
          value={shown}
          onKeyDown={stepOverSeparator}
          onBlur={() => props.onBlur?.()}
          onChange={(event) => change(event.target.value, event.target.selectionStart ?? event.target.value.length)}
        />
      )}
    </Field>
  );
}
