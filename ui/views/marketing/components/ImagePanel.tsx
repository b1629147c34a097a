import { Button } from "../../../kit/Button";
import type { MarketingText } from "../hooks/useMarketingText";
import type { ImageRatio } from "../model/options";
import { IMAGE_RATIOS } from "../model/options";
import "../../../kit/surfaces.css";

/** The illustration panel: ratios to look at, no image model behind it yet. */
export function ImagePanel({ t, ratio, onRatio }: { t: MarketingText; ratio: ImageRatio; onRatio(ratio: ImageRatio): void }) {
  return (
    <section className="kit-card mk-card mk-image" aria-labelledby="mk-image-title">
      <header className="mk-card__head">
        <h3 className="kit-section-label" id="mk-image-title">
          {t("marketing.image.title")}
        </h3>
        <span className="badge mk-tag">{t("marketing.image.previewOnly")}</span>
      </header>
      <div className="mk-image__tiles" role="radiogroup" aria-labelledby="mk-image-title">
        {IMAGE_RATIOS.map((option) => (
          <button
            key={option}
            type="button"
            role="radio"
            aria-checked={option === ratio}
            className={option === ratio ? `mk-image__tile mk-image__tile--on mk-image__tile--r${option.replace(":", "x")}` : `mk-image__tile mk-image__tile--r${option.replace(":", "x")}`}
            onClick={() => onRatio(option)}
          >
            <span className="mk-image__shape" />
            {option}
          </button>
        ))}
      </div>
      <div className="mk-card__actions">
        <Button size="sm" icon="image" disabled>
          {t("marketing.image.notAvailable")}
        </Button>
        <Button size="sm" icon="download" disabled>
          {t("marketing.image.download")}
        </Button>
      </div>
      <p className="mk-muted mk-small">{t("marketing.image.note")}</p>
    </section>
  );
}
