// Share links for the invite link: every value put into a link is percent-encoded.

export type ShareChannel = "facebook" | "x" | "whatsapp" | "email";

export interface ShareMessage {
  /** Said before the link. */
  message: string;
  /** The e-mail's subject. */
  subject: string;
}

/** What the invite says, in English whatever the interface language: it is read by the friend, not the user. */
export const INVITE_MESSAGE: ShareMessage = { message: "I'm using Korvane — join me:", subject: "An invite to try Korvane" };

const enc = encodeURIComponent;

export function shareUrl(channel: ShareChannel, link: string, { message, subject }: ShareMessage): string {
  switch (channel) {
    case "facebook":
      return `https://www.facebook.com/sharer/sharer.php?u=${enc(link)}`;
    case "x":
      return `https://x.com/intent/tweet?text=${enc(message)}&url=${enc(link)}`;
    case "whatsapp":
      return `https://wa.me/?text=${enc(`${message} ${link}`)}`;
    case "email":
      return `mailto:?subject=${enc(subject)}&body=${enc(`${message}\n${link}`)}`;
  }
}
