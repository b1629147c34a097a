import type { InputHTMLAttributes, ReactNode, Ref } from "react";
import { Icon } from "./Icon";
import "./kit.css";

export interface SearchInputProps extends Omit<InputHTMLAttributes<HTMLInputElement>, "type" | "value" | "onChange" | "className"> {
  value: string;
  onValueChange(value: string): void;
  /** The field's accessible name, and its placeholder unless one is given. */
  label: string;
  /** Classes of the field's frame, beside "search-field". */
  className?: string;
  /** Drawn after the input: a key hint, usually. */
  children?: ReactNode;
  ref?: Ref<HTMLInputElement>;
}

/** A search box: magnifier, input, optional key hint, in one rounded frame. */
export function SearchInput({ value, onValueChange, label, placeholder, className, children, ref, ...rest }: SearchInputProps) {
  return (
    <label className={className === undefined ? "search-field" : `search-field ${className}`}>
      <Icon name="search" size={14} />
      <input ref={ref} type="search" value={value} placeholder={placeholder ?? label} aria-label={label} onChange={(event) => onValueChange(event.target.value)} {...rest} />
      {children}
    </label>
  );
}
