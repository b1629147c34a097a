import { useEffect, useState } from "react";
import { qrDataUrl } from "../model/qr";

/** The QR image of `text` once drawn; null before, without text, and when drawing fails. */
export function useQrCode(text: string | null): string | null {
  const [image, setImage] = useState<{ text: string; url: string } | null>(null);
  useEffect(() => {
    if (text === null) return;
    let live = true;
    qrDataUrl(text).then(
      (url) => live && setImage({ text, url }),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [text]);
  return image !== null && image.text === text ? image.url : null;
}
