// The invite link's QR code as a PNG data URL.

import QRCode from "qrcode";

/** Error correction "M", a quiet zone of one module, 320 px wide. */
export const QR_OPTIONS = { errorCorrectionLevel: "M", margin: 1, width: 320 } as const;

export function qrDataUrl(text: string): Promise<string> {
  return QRCode.toDataURL(text, QR_OPTIONS);
}
