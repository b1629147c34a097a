import type { FieldBinding, FieldFrameProps } from "./Field";
import { Field, frameOf } from "./Field";

export interface SelectOption<T extends string> {
  value: T;
  label: string;
  disabled?: boolean;
}

export interface SelectProps<T extends string> extends FieldBinding<T>, FieldFrameProps {
  options: readonly SelectOption<T>[];
  disabled?: boolean;
}

/** The system's own drop-down list, drawn like the other fields; its value is one of `options`. */
export function Select<T extends string>(props: SelectProps<T>) {
  const { options } = props;
  return (
    <Field {...frameOf(props)}>
      {(control) => (
        <select
          {...control}
          ref={props.controlRef}
          name={props.name}
          className="kit-input kit-select"
          value={props.value}
          disabled={props.disabled}
          onBlur={() => props.onBlur?.()}
          onChange={(event) => {
            const chosen = options.find((option) => option.value === event.target.value);
            if (chosen !== undefined) props.onChange(chosen.value);
          }}
        >
          {options.map((option) => (
            <option key={option.value} value={option.value} disabled={option.disabled}>
              {option.label}
            </option>
          ))}
        </select>
      )}
    </Field>
  );
}
