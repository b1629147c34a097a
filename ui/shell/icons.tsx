// Simple 24×24 line icons drawn in the current text colour.

import type { ReactNode } from "react";

export interface IconProps {
  size?: number;
  className?: string;
}

/** The frame every line icon of the app is drawn in; views draw their own icons in it too. */
export function IconSvg({ size = 20, className, children }: IconProps & { children: ReactNode }) {
  return (
    <svg
      className={className}
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={1.8}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      focusable="false"
    >
      {children}
    </svg>
  );
}

export type Icon = (props: IconProps) => ReactNode;

export const FolderIcon: Icon = (p) => (
  <IconSvg {...p}>
    <path d="M3 7.5A1.5 1.5 0 0 1 4.5 6h4.2l2 2.2h8.8A1.5 1.5 0 0 1 21 9.7v8.8a1.5 1.5 0 0 1-1.5 1.5h-15A1.5 1.5 0 0 1 3 18.5z" />
  </IconSvg>
);

export const ChatIcon: Icon = (p) => (
  <IconSvg {...p}>
    <path d="M4 5.5A1.5 1.5 0 0 1 5.5 4h13A1.5 1.5 0 0 1 20 5.5v9a1.5 1.5 0 0 1-1.5 1.5H10l-4.5 4v-4h0A1.5 1.5 0 0 1 4 14.5z" />
    <path d="M8.5 9.5h7M8.5 12.5h4.5" />
  </IconSvg>
);

export const LedgerIcon: Icon = (p) => (
  <IconSvg {...p}>
    <rect x="5" y="3" width="14" height="18" rx="2" />
    <path d="M8.5 7.5h7M8.5 11h2M12.5 11h3M8.5 14.5h2M12.5 14.5h3M8.5 18h7" />
  </IconSvg>
);

export const MegaphoneIcon: Icon = (p) => (
  <IconSvg {...p}>
    <path d="M4 10v4a1 1 0 0 0 1 1h2l8 4.5v-15L7 9H5a1 1 0 0 0-1 1z" />
    <path d="M18.5 9.5a3.5 3.5 0 0 1 0 5M7.5 15l1.2 4.5" />
  </IconSvg>
);

export const MailIcon: Icon = (p) => (
  <IconSvg {...p}>
    <rect x="3" y="5" width="18" height="14" rx="2" />
    <path d="m4 7 8 6 8-6" />
  </IconSvg>
);

export const PeopleIcon: Icon = (p) => (
  <IconSvg {...p}>
    <circle cx="9" cy="8.5" r="3.2" />
    <path d="M3.5 19a5.5 5.5 0 0 1 11 0M15.5 5.6a3.2 3.2 0 0 1 0 5.8M17.5 14.2A5.5 5.5 0 0 1 20.5 19" />
  </IconSvg>
);

export const GridIcon: Icon = (p) => (
  <IconSvg {...p}>
    <rect x="4" y="4" width="6.5" height="6.5" rx="1.5" />
    <rect x="13.5" y="4" width="6.5" height="6.5" rx="1.5" />
    <rect x="4" y="13.5" width="6.5" height="6.5" rx="1.5" />
    <rect x="13.5" y="13.5" width="6.5" height="6.5" rx="1.5" />
  </IconSvg>
);

export const GearIcon: Icon = (p) => (
  <IconSvg {...p}>
    <circle cx="12" cy="12" r="3" />
    <path d="M19.4 15a1.7 1.7 0 0 0 .3 1.8l.1.1a2 2 0 1 1-2.8 2.8l-.1-.1a1.7 1.7 0 0 0-1.8-.3 1.7 1.7 0 0 0-1 1.5V21a2 2 0 1 1-4 0v-.1a1.7 1.7 0 0 0-1.1-1.5 1.7 1.7 0 0 0-1.8.3l-.1.1a2 2 0 1 1-2.8-2.8l.1-.1a1.7 1.7 0 0 0 .3-1.8 1.7 1.7 0 0 0-1.5-1H3a2 2 0 1 1 0-4h.1a1.7 1.7 0 0 0 1.5-1.1 1.7 1.7 0 0 0-.3-1.8l-.1-.1a2 2 0 1 1 2.8-2.8l.1.1a1.7 1.7 0 0 0 1.8.3H9a1.7 1.7 0 0 0 1-1.5V3a2 2 0 1 1 4 0v.1a1.7 1.7 0 0 0 1 1.5 1.7 1.7 0 0 0 1.8-.3l.1-.1a2 2 0 1 1 2.8 2.8l-.1.1a1.7 1.7 0 0 0-.3 1.8V9a1.7 1.7 0 0 0 1.5 1H21a2 2 0 1 1 0 4h-.1a1.7 1.7 0 0 0-1.5 1z" />
  </IconSvg>
);

export const GiftIcon: Icon = (p) => (
  <IconSvg {...p}>
    <rect x="3.5" y="8" width="17" height="4" rx="1" />
    <path d="M5 12v7.5A1.5 1.5 0 0 0 6.5 21h11a1.5 1.5 0 0 0 1.5-1.5V12M12 8v13" />
    <path d="M12 8H8.2a2.2 2.2 0 1 1 0-4.4C11 3.6 12 8 12 8zM12 8h3.8a2.2 2.2 0 1 0 0-4.4C13 3.6 12 8 12 8z" />
  </IconSvg>
);

export const TokenIcon: Icon = (p) => (
  <IconSvg {...p}>
    <circle cx="12" cy="12" r="8.5" />
    <path d="M12 7.5 15.5 12 12 16.5 8.5 12z" />
  </IconSvg>
);

export const NoteIcon: Icon = (p) => (
  <IconSvg {...p}>
    <path d="M5 4.5A1.5 1.5 0 0 1 6.5 3h8l4.5 4.5v12a1.5 1.5 0 0 1-1.5 1.5h-11A1.5 1.5 0 0 1 5 19.5z" />
    <path d="M14.5 3v4.5H19M8.5 12h7M8.5 15.5h5" />
  </IconSvg>
);

export const TranslateIcon: Icon = (p) => (
  <IconSvg {...p}>
    <path d="M3.5 5.5h9M8 3.5v2M10.5 5.5c-.8 3.8-3.2 6.6-6.5 8M6 9c1.2 2 2.8 3.5 4.8 4.5" />
    <path d="m12.5 20.5 4-9 4 9M14 17h5" />
  </IconSvg>
);

export const ChevronLeftIcon: Icon = (p) => (
  <IconSvg {...p}>
    <path d="m14.5 6-6 6 6 6" />
  </IconSvg>
);

export const ChevronRightIcon: Icon = (p) => (
  <IconSvg {...p}>
    <path d="m9.5 6 6 6-6 6" />
  </IconSvg>
);

export const PadlockIcon: Icon = (p) => (
  <IconSvg {...p}>
    <rect x="5" y="10.5" width="14" height="10" rx="2" />
    <path d="M8 10.5V7.5a4 4 0 0 1 8 0v3M12 14.5v2.5" />
  </IconSvg>
);

export const SunIcon: Icon = (p) => (
  <IconSvg {...p}>
    <circle cx="12" cy="12" r="4" />
    <path d="M12 2.5v2M12 19.5v2M4.6 4.6 6 6M18 18l1.4 1.4M2.5 12h2M19.5 12h2M4.6 19.4 6 18M18 6l1.4-1.4" />
  </IconSvg>
);

export const MoonIcon: Icon = (p) => (
  <IconSvg {...p}>
    <path d="M20 14.5A8 8 0 1 1 9.5 4a6.5 6.5 0 0 0 10.5 10.5z" />
  </IconSvg>
);

export const MonitorIcon: Icon = (p) => (
  <IconSvg {...p}>
    <rect x="3" y="4" width="18" height="12.5" rx="2" />
    <path d="M8.5 20.5h7M12 16.5v4" />
  </IconSvg>
);

export const CheckIcon: Icon = (p) => (
  <IconSvg {...p}>
    <path d="m5 12.5 4.5 4.5L19 7.5" />
  </IconSvg>
);

export const HelpIcon: Icon = (p) => (
  <IconSvg {...p}>
    <circle cx="12" cy="12" r="9" />
    <path d="M9.5 9.5a2.5 2.5 0 1 1 3.6 2.2c-.7.4-1.1.9-1.1 1.7v.6M12 17h.01" />
  </IconSvg>
);

export const SearchIcon: Icon = (p) => (
  <IconSvg {...p}>
    <circle cx="11" cy="11" r="6.5" />
    <path d="m16 16 4.5 4.5" />
  </IconSvg>
);

export const DotsIcon: Icon = (p) => (
  <IconSvg {...p}>
    <path d="M6 12h.01M12 12h.01M18 12h.01" strokeWidth={3} />
  </IconSvg>
);

export const ContractIcon: Icon = (p) => (
  <IconSvg {...p}>
    <path d="M6 3.5h8.5L19 8v12.5H6z" />
    <path d="M9 11h7M9 14h4M9 18c1-1.5 2-1.5 2.5 0s1.5 1.5 2.5 0 1.5-1 2 0" />
  </IconSvg>
);

export const ChartIcon: Icon = (p) => (
  <IconSvg {...p}>
    <path d="M4 20V4M4 20h16" />
    <path d="M8 16v-4M12 16V8M16 16v-6M20 16V6" />
  </IconSvg>
);

export const MicIcon: Icon = (p) => (
  <IconSvg {...p}>
    <rect x="9" y="3" width="6" height="11" rx="3" />
    <path d="M5.5 11a6.5 6.5 0 0 0 13 0M12 17.5V21M8.5 21h7" />
  </IconSvg>
);
