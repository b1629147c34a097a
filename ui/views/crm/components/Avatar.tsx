import type { Contact } from "../model/types";

/** The contact's initials on its gradient. */
export function Avatar({ contact, size = "md" }: { contact: Pick<Contact, "init" | "grad">; size?: "sm" | "md" | "lg" }) {
  return (
    <span className={`crm-avatar crm-avatar--${size}`} style={{ background: contact.grad }} aria-hidden="true">
      {contact.init}
    </span>
  );
}
