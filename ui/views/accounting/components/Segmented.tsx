import type { ReactNode } from "react";

export interface SegmentedOption<T extends string> {
  value: T;
  label: ReactNode;
}

export interface SegmentedProps<T extends string> {
  /** The accessible name of the group. */
  label: string;
  value: T;
  options: readonly SegmentedOption<T>[];
  onChange(value: T): void;
  /** Set on each button as data-<name>="<value>", for tests and benchmarks to find them. */
  dataName: string;
  title?: string;
  small?: boolean;
}

/** One choice among a few, as a row of buttons in a pill (entry type, scope, type filter, document type). */
export function Segmented<T extends string>({ label, value, options, onChange, dataName, title, small = false }: SegmentedProps<T>) {
  return (
    <div className={small ? "accounting-segmented accounting-segmented--small" : "accounting-segmented"} role="radiogroup" aria-label={label} title={title}>
      {options.map((option) => (
        <button
          key={option.value}
          type="button"
          role="radio"
          aria-checked={value === option.value}
          className={`accounting-segmented__item accounting-segmented__item--${option.value}`}
          {...{ [`data-${dataName}`]: option.value }}
          onClick={() => onChange(option.value)}
        >
          {option.label}
        </button>
      ))}
    </div>
  );
}
