import type { ReactNode } from "react";
import { useId } from "react";
import "./fields.css";

/** What a field control needs from the frame around it to be named and described. */
export interface FieldControlProps {
  id: string;
  /** The name of a control whose label is a text that is not drawn. */
  "aria-label"?: string;
  /** Not the `required` attribute: the browser's own check would stop the submit before the form's. */
  "aria-required": true | undefined;
  "aria-describedby": string | undefined;
  "aria-invalid": true | undefined;
}

/** The label, hint and error around one control; every field component takes these. */
export interface FieldFrameProps {
  label: ReactNode;
  hint?: ReactNode;
  /** Shown under the control, which is then marked invalid and described by it. */
  error?: string | null;
  required?: boolean;
  /**
   * The label is not drawn but still names the control: a text label as the control's
   * `aria-label`, any other label in a visually hidden label element.
   */
  hideLabel?: boolean;
  className?: string;
}

/** The frame's own props out of a field component's props. */
export function frameOf({ label, hint, error, required, hideLabel, className }: FieldFrameProps): FieldFrameProps {
  return { label, hint, error, required, hideLabel, className };
}

/** What a form hands to a field (see `useForm`'s `field(name)`). */
export interface FieldBinding<T> {
  name?: string;
  value: T;
  onChange(value: T): void;
  onBlur?(): void;
  /** The field holds text that makes no value (a half-typed date): its message, or null once it does. */
  onInputError?(message: string | null): void;
  /** Receives the control, so that a form can move the focus to the first field in error. */
  controlRef?(element: HTMLElement | null): void;
}

interface FieldProps extends FieldFrameProps {
  /** Drawn inside the frame after the control, such as a currency sign. */
  adornment?: ReactNode;
  children(control: FieldControlProps): ReactNode;
}

/** A labelled control with an optional hint, required mark and error message. */
export function Field({ label, hint, error, required, hideLabel, className, adornment, children }: FieldProps) {
  const id = useId();
  const hintId = hint ? `${id}-hint` : undefined;
  const errorId = error ? `${id}-error` : undefined;
  const describedBy = [errorId, hintId].filter((part) => part !== undefined).join(" ") || undefined;
  const classes = ["kit-field", error ? "kit-field--invalid" : "", className ?? ""].filter(Boolean).join(" ");
  const ariaLabel = hideLabel && typeof label === "string" ? label : undefined;
  return (
    <div className={classes}>
      {ariaLabel === undefined && (
        <label className={hideLabel ? "kit-field__label kit-field__label--hidden" : "kit-field__label"} htmlFor={id}>
          {label}
          {required && (
            <span className="kit-field__required" aria-hidden="true">
              *
            </span>
          )}
        </label>
      )}
      <div className="kit-field__control">
        {children({ id, "aria-label": ariaLabel, "aria-required": required || undefined, "aria-describedby": describedBy, "aria-invalid": error ? true : undefined })}
        {adornment !== undefined && (
          <span className="kit-field__adornment" aria-hidden="true">
            {adornment}
          </span>
        )}
      </div>
      {hint && (
        <p className="kit-field__hint" id={hintId}>
          {hint}
        </p>
      )}
      {error && (
        <p className="kit-field__error" id={errorId}>
          {error}
        </p>
      )}
    </div>
  );
}
