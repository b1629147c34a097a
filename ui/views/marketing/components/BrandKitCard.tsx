import { useState } from "react";
import { Button } from "../../../kit/Button";
import { TextField } from "../../../kit/TextField";
import type { MarketingText } from "../hooks/useMarketingText";
import type { BrandKit } from "../model/brandKit";
import { COLOR_LABELS, MAX_INITIALS } from "../model/brandKit";

/** The brand kit at the foot of the left column, and its edit form. */
export function BrandKitCard({ kit, onSave, t }: { kit: BrandKit; onSave(kit: BrandKit): void; t: MarketingText }) {
  const [editing, setEditing] = useState<BrandKit | null>(null);
  const set = (patch: Partial<BrandKit>) => setEditing((current) => (current === null ? current : { ...current, ...patch }));

  if (editing !== null) {
    const textFields = [
      ["initials", "marketing.brand.initials"],
      ["name", "marketing.brand.name"],
      ["tagline", "marketing.brand.tagline"],
      ["tone", "marketing.brand.tone"],
      ["industry", "marketing.brand.industry"],
      ["font", "marketing.brand.font"],
    ] as const;
    return (
      <form
        className="mk-brand mk-brand--form"
        aria-label={t("marketing.brand.title")}
        onSubmit={(event) => {
          event.preventDefault();
          onSave(editing);
          setEditing(null);
        }}
      >
        <h3 className="kit-section-label">{t("marketing.brand.title")}</h3>
        {textFields.map(([name, key]) => (
          <TextField
            key={name}
            name={name}
            label={t(key)}
            value={editing[name]}
            maxLength={name === "initials" ? MAX_INITIALS : undefined}
            onChange={(value) => set({ [name]: value })}
          />
        ))}
        <fieldset className="mk-brand__colors-edit">
          <legend className="mk-brand__legend">{t("marketing.brand.colors")}</legend>
          {COLOR_LABELS.map((key, index) => (
            <label key={key} className="mk-brand__color-edit">
              <input
                type="color"
                value={editing.colors[index]}
                onChange={(event) => {
                  const colors = [...editing.colors] as BrandKit["colors"];
                  colors[index] = event.target.value;
                  set({ colors });
                }}
              />
              <span>{t(key)}</span>
            </label>
          ))}
        </fieldset>
        <div className="mk-brand__actions">
          <Button size="sm" variant="ghost" onClick={() => setEditing(null)}>
            {t("marketing.cancel")}
          </Button>
          <Button size="sm" variant="accent" type="submit">
            {t("marketing.save")}
          </Button>
        </div>
      </form>
    );
  }

  return (
    <section className="mk-brand" aria-label={t("marketing.brand.title")}>
      <div className="mk-brand__head">
        <h3 className="kit-section-label">{t("marketing.brand.title")}</h3>
        <Button size="sm" variant="ghost" icon="pencil" onClick={() => setEditing(kit)}>
          {t("marketing.brand.edit")}
        </Button>
      </div>
      <div className="mk-brand__id">
        <div className="mk-brand__logo" style={{ background: `linear-gradient(135deg, ${kit.colors[0]}, ${kit.colors[1]})` }} aria-hidden="true">
          {kit.initials}
        </div>
        <div className="mk-brand__names">
          <div className="mk-brand__name">{kit.name}</div>
          <div className="mk-brand__tagline">{kit.tagline}</div>
        </div>
      </div>
      <div className="mk-brand__swatches">
        {kit.colors.map((color, index) => (
          <span
            key={COLOR_LABELS[index]}
            className="mk-brand__swatch"
            style={{ background: color }}
            title={`${t(COLOR_LABELS[index]!)} ${color.toUpperCase()}`}
          />
        ))}
      </div>
      <dl className="mk-brand__rows">
        <dt>{t("marketing.brand.tone")}</dt>
        <dd>{kit.tone}</dd>
        <dt>{t("marketing.brand.industry")}</dt>
        <dd>{kit.industry}</dd>
        <dt>{t("marketing.brand.font")}</dt>
        <dd>{kit.font}</dd>
      </dl>
    </section>
  );
}
