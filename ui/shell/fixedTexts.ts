// Texts that read the same in every display language: the product name, the window name, the
// window buttons' tooltips and the version label.

import { buildStamp, uiVersion } from "./version";

export const productName = "Korvane";

export const windowNamePrefix = "KVN - Korvane · ";

export const windowButtonTitles = {
  close: "Close",
  min: "Minimize",
  max: "Zoom",
} as const;

export const windowButtonGlyphs = {
  close: "×",
  min: "–",
  max: "+",
} as const;

export const versionLabel = `v${uiVersion} · ${buildStamp}`;

export const versionTooltip = `${productName} ${versionLabel}`;
