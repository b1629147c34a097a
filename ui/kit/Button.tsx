import type { ButtonHTMLAttributes, ReactNode, Ref } from "react";
import { Icon } from "./Icon";
import type { IconName } from "./Icon";
import "./kit.css";

export type ButtonVariant = "default" | "accent" | "danger" | "ghost";
export type ButtonSize = "sm" | "md";

export interface ButtonProps extends Omit<ButtonHTMLAttributes<HTMLButtonElement>, "type"> {
  variant?: ButtonVariant;
  size?: ButtonSize;
  icon?: IconName;
  /** "submit" inside a form; a plain button otherwise. */
  type?: "button" | "submit";
  ref?: Ref<HTMLButtonElement>;
  children?: ReactNode;
}

/** The class names of a pill button, for the few places that style a link or a label like one. */
export function pillClass(variant: ButtonVariant = "default", size: ButtonSize = "md", extra?: string): string {
  const parts = ["pill"];
  if (variant !== "default") parts.push(`pill--${variant}`);
  if (size !== "md") parts.push(`pill--${size}`);
  if (extra !== undefined && extra !== "") parts.push(extra);
  return parts.join(" ");
}

/** A rounded pill button: default, accent (the main action), danger or ghost; md or sm. */
export function Button({ variant = "default", size = "md", icon, type = "button", className, children, ref, ...rest }: ButtonProps) {
  return (
    <button ref={ref} type={type} className={pillClass(variant, size, className)} {...rest}>
      {icon !== undefined && <Icon name={icon} size={size === "sm" ? 13 : 14} />}
      {children}
    </button>
  );
}
