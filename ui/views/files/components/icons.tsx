// Line icons of the Files view, drawn like the shell's own (24×24, current text colour).

import type { ReactNode } from "react";
import { IconSvg } from "../../../shell/icons";
import type { Icon, IconProps } from "../../../shell/icons";

// The Files view draws its icons smaller than the shell's by default.
function Glyph({ size = 16, ...rest }: IconProps & { children: ReactNode }) {
  return <IconSvg size={size} {...rest} />;
}

const page = "M6 3h8.5L19 7.5V21H6z";

export const FileIcon: Icon = (p) => (
  <Glyph {...p}>
    <path d={page} />
    <path d="M14 3v5h5" />
  </Glyph>
);

export const PdfIcon: Icon = (p) => (
  <Glyph {...p}>
    <path d={page} />
    <path d="M9 17v-5h1.8a1.6 1.6 0 0 1 0 3.2H9M14 12v5M14 12h2.5M14 14.5h2" />
  </Glyph>
);

export const DocIcon: Icon = (p) => (
  <Glyph {...p}>
    <path d={page} />
    <path d="M9 11h7M9 14h7M9 17h4.5" />
  </Glyph>
);

export const SheetIcon: Icon = (p) => (
  <Glyph {...p}>
    <rect x="4" y="4" width="16" height="16" rx="2" />
    <path d="M4 9.5h16M4 15h16M10 9.5V20" />
  </Glyph>
);

export const ImageIcon: Icon = (p) => (
  <Glyph {...p}>
    <rect x="3.5" y="4.5" width="17" height="15" rx="2" />
    <circle cx="9" cy="10" r="1.6" />
    <path d="m4 18 5-5 4 4 2.5-2.5L20 19" />
  </Glyph>
);

export const TextIcon: Icon = (p) => (
  <Glyph {...p}>
    <path d={page} />
    <path d="M9 12h6M12 12v6" />
  </Glyph>
);

export const ReloadIcon: Icon = (p) => (
  <Glyph {...p}>
    <path d="M19.5 12a7.5 7.5 0 1 1-2.2-5.3M19.5 4.5v4h-4" />
  </Glyph>
);

export const ArrowUpIcon: Icon = (p) => (
  <Glyph {...p}>
    <path d="M12 19V5M6 11l6-6 6 6" />
  </Glyph>
);

export const PlusFolderIcon: Icon = (p) => (
  <Glyph {...p}>
    <path d="M3 7.5A1.5 1.5 0 0 1 4.5 6h4.2l2 2.2h8.8A1.5 1.5 0 0 1 21 9.7v8.8a1.5 1.5 0 0 1-1.5 1.5h-15A1.5 1.5 0 0 1 3 18.5z" />
    <path d="M12 11.5v5M9.5 14h5" />
  </Glyph>
);

export const PasteIcon: Icon = (p) => (
  <Glyph {...p}>
    <rect x="5" y="4.5" width="14" height="16.5" rx="2" />
    <path d="M9 4.5V3h6v1.5M9 11h6M9 15h4" />
  </Glyph>
);

export const EyeIcon: Icon = (p) => (
  <Glyph {...p}>
    <path d="M2.5 12S6 5.5 12 5.5 21.5 12 21.5 12 18 18.5 12 18.5 2.5 12 2.5 12z" />
    <circle cx="12" cy="12" r="2.8" />
  </Glyph>
);

export const EyeOffIcon: Icon = (p) => (
  <Glyph {...p}>
    <path d="M10 5.8A9 9 0 0 1 12 5.5c6 0 9.5 6.5 9.5 6.5a15 15 0 0 1-2.6 3.3M6.2 7.3A15 15 0 0 0 2.5 12S6 18.5 12 18.5a9 9 0 0 0 4.3-1.1M3.5 3.5l17 17" />
  </Glyph>
);

export const SortIcon: Icon = (p) => (
  <Glyph {...p}>
    <path d="M7 4v16M3.5 16.5 7 20l3.5-3.5M13 6h8M13 11h6M13 16h4" />
  </Glyph>
);

export const ListIcon: Icon = (p) => (
  <Glyph {...p}>
    <path d="M8.5 6.5H20M8.5 12H20M8.5 17.5H20M4 6.5h.01M4 12h.01M4 17.5h.01" />
  </Glyph>
);

export const CloseIcon: Icon = (p) => (
  <Glyph {...p}>
    <path d="M6 6l12 12M18 6 6 18" />
  </Glyph>
);

export const TrashIcon: Icon = (p) => (
  <Glyph {...p}>
    <path d="M4.5 7h15M9.5 7V4.5h5V7M6.5 7l1 13h9l1-13M10 11v5.5M14 11v5.5" />
  </Glyph>
);

export const ExternalIcon: Icon = (p) => (
  <Glyph {...p}>
    <path d="M13.5 4.5H19.5V10.5M19.5 4.5 11 13M17 14v5.5H4.5V7H10" />
  </Glyph>
);

export const RevealIcon: Icon = (p) => (
  <Glyph {...p}>
    <path d="M3 7.5A1.5 1.5 0 0 1 4.5 6h4.2l2 2.2h8.8A1.5 1.5 0 0 1 21 9.7v8.8a1.5 1.5 0 0 1-1.5 1.5h-15A1.5 1.5 0 0 1 3 18.5z" />
    <circle cx="12" cy="14" r="2.3" />
  </Glyph>
);

export const SparkleIcon: Icon = (p) => (
  <Glyph {...p}>
    <path d="M12 3.5 13.8 9 19.5 11 13.8 13 12 18.5 10.2 13 4.5 11 10.2 9z" />
    <path d="M18.5 3.5v3M17 5h3" />
  </Glyph>
);

export const CloudIcon: Icon = (p) => (
  <Glyph {...p}>
    <path d="M7 18.5a4.5 4.5 0 0 1-.6-9A6 6 0 0 1 18 9.5a4.5 4.5 0 0 1-.5 9z" />
  </Glyph>
);

export const SendIcon: Icon = (p) => (
  <Glyph {...p}>
    <path d="M4 12 20 4l-5 16-3-7z" />
    <path d="m12 13 8-9" />
  </Glyph>
);

export const CopyIcon: Icon = (p) => (
  <Glyph {...p}>
    <rect x="8.5" y="8.5" width="11" height="11" rx="2" />
    <path d="M15.5 8.5V5.5A1.5 1.5 0 0 0 14 4H5.5A1.5 1.5 0 0 0 4 5.5V14a1.5 1.5 0 0 0 1.5 1.5h3" />
  </Glyph>
);

export const CutIcon: Icon = (p) => (
  <Glyph {...p}>
    <circle cx="6.5" cy="17.5" r="2.5" />
    <circle cx="17.5" cy="17.5" r="2.5" />
    <path d="M8.5 16 18 4M15.5 16 6 4" />
  </Glyph>
);

export const PencilIcon: Icon = (p) => (
  <Glyph {...p}>
    <path d="M4.5 19.5 5.5 15 16 4.5l3.5 3.5L9 18.5z" />
  </Glyph>
);

export const DuplicatesIcon: Icon = (p) => (
  <Glyph {...p}>
    <rect x="8" y="8" width="12" height="12" rx="2" />
    <path d="M16 8V5.5A1.5 1.5 0 0 0 14.5 4h-9A1.5 1.5 0 0 0 4 5.5v9A1.5 1.5 0 0 0 5.5 16H8M11.5 14h5" />
  </Glyph>
);

export const ChevronDownIcon: Icon = (p) => (
  <Glyph {...p}>
    <path d="m6 9.5 6 6 6-6" />
  </Glyph>
);
