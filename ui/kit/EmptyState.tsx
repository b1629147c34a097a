import type { ReactNode } from "react";
import { Icon } from "./Icon";
import type { IconName } from "./Icon";
import "./kit.css";

export interface EmptyStateProps {
  icon?: IconName;
  title: ReactNode;
  body?: ReactNode;
  /** The one thing to do about it: a button, usually. */
  action?: ReactNode;
  className?: string;
}

/** Nothing to show: a large icon, why, and what to do about it. */
export function EmptyState({ icon, title, body, action, className }: EmptyStateProps) {
  return (
    <div className={className === undefined ? "kit-empty" : `kit-empty ${className}`}>
      {icon !== undefined && <Icon name={icon} size={34} className="kit-empty__icon" />}
      <h2 className="kit-empty__title">{title}</h2>
      {body !== undefined && <p className="kit-empty__body">{body}</p>}
      {action !== undefined && <div className="kit-empty__action">{action}</div>}
    </div>
  );
}
