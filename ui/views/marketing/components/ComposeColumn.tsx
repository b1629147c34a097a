import { useId } from "react";
import { formatTokenCount } from "../../../cloud/tokenCounts";
import { Button } from "../../../kit/Button";
import { Select } from "../../../kit/Select";
import { TextField } from "../../../kit/TextField";
import type { MarketingText } from "../hooks/useMarketingText";
import type { ComposeOptions, OptionInfo } from "../model/options";
import { LANGUAGES, LENGTHS, PLATFORMS, TONES, templateOf } from "../model/options";

interface ComposeColumnProps {
  t: MarketingText;
  brief: string;
  onBrief(value: string): void;
  options: ComposeOptions;
  onOptions(patch: Partial<ComposeOptions>): void;
  estimate: number;
  generating: boolean;
  onGenerate(): void;
  onToggleLeft(): void;
  leftOpen: boolean;
}

function Segmented({ label, list, value, onChange, t }: { label: string; list: readonly OptionInfo[]; value: string; onChange(value: string): void; t: MarketingText }) {
  const id = useId();
  return (
    <div className="mk-field">
      <span className="mk-field__label" id={id}>
        {label}
      </span>
      <div className="kit-segmented mk-segmented" role="radiogroup" aria-labelledby={id}>
        {list.map((option) => (
          <button
            key={option.value}
            type="button"
            role="radio"
            aria-checked={option.value === value}
            className="kit-segmented__option mk-segmented__option"
            onClick={() => onChange(option.value)}
          >
            {t(option.key)}
          </button>
        ))}
      </div>
    </div>
  );
}

/** The brief form: description, platform, length, tone and language, and the Generate button. */
export function ComposeColumn(props: ComposeColumnProps) {
  const { t, options, onOptions } = props;
  const template = templateOf(options.tpl);
  const blank = props.brief.trim() === "";
  return (
    <>
      <div className="mk-mid__head">
        <div className="mk-mid__titles">
          <h2 className="mk-mid__title">{template ? t(template.nameKey) : options.tpl}</h2>
          <p className="mk-muted">{t("marketing.compose.sub")}</p>
        </div>
        <Button size="sm" icon="list" className="mk-left-toggle" aria-expanded={props.leftOpen} onClick={props.onToggleLeft}>
          {t("marketing.leftToggle")}
        </Button>
      </div>
      <div className="mk-mid__fields">
        <TextField
          name="brief"
          multiline
          rows={6}
          required
          label={t("marketing.field.brief")}
          placeholder={t("marketing.brief.placeholder")}
          value={props.brief}
          onChange={props.onBrief}
        />
        <Segmented label={t("marketing.field.platform")} list={PLATFORMS} value={options.platform} onChange={(platform) => onOptions({ platform })} t={t} />
        <Segmented label={t("marketing.field.length")} list={LENGTHS} value={options.length} onChange={(length) => onOptions({ length })} t={t} />
        <Select
          name="tone"
          label={t("marketing.field.tone")}
          value={options.tone}
          options={TONES.map((tone) => ({ value: tone.value, label: t(tone.key) }))}
          onChange={(tone) => onOptions({ tone })}
        />
        <Select
          name="language"
          label={t("marketing.field.language")}
          value={options.lang}
          options={LANGUAGES.map((lang) => ({ value: lang.value, label: t(lang.key) }))}
          onChange={(lang) => onOptions({ lang })}
        />
      </div>
      <div className="mk-mid__foot">
        <Button variant="accent" icon="sparkle" className="mk-generate" disabled={props.generating || blank} onClick={props.onGenerate}>
          {props.generating ? t("marketing.generating") : t("marketing.generate")}
        </Button>
        <p className="mk-estimate">
          {t("marketing.est.pre")}
          {formatTokenCount(props.estimate)} {t("marketing.unit.tokens")} · {t("marketing.est.speed")}
        </p>
      </div>
    </>
  );
}
