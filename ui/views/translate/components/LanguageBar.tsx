import { Select } from "../../../kit/Select";
import { Icon } from "../../../kit/Icon";
import type { TranslateText } from "../hooks/useTranslateText";
import type { SourceLanguage, TargetLanguage } from "../model/translate";
import { AUTO_DETECT, SOURCE_LANGUAGES, TARGET_LANGUAGES, canSwap } from "../model/translate";

interface LanguageBarProps {
  text: TranslateText;
  source: SourceLanguage;
  target: TargetLanguage;
  onSource(language: SourceLanguage): void;
  onTarget(language: TargetLanguage): void;
  onSwap(): void;
}

/** From, the swap button and To. Language names are the same in both interface languages. */
export function LanguageBar({ text, source, target, onSource, onTarget, onSwap }: LanguageBarProps) {
  const sourceOptions = SOURCE_LANGUAGES.map((value) => ({ value, label: value === AUTO_DETECT ? text("translate.lang.any") : value }));
  const targetOptions = TARGET_LANGUAGES.map((value) => ({ value, label: value }));
  const swappable = canSwap(source);
  const swapTip = text(swappable ? "translate.swap.enabled" : "translate.swap.disabled");
  return (
    <div className="translate-langs">
      <Select<SourceLanguage> label={text("translate.from")} className="translate-langs__from" value={source} options={sourceOptions} onChange={onSource} />
      <button
        type="button"
        className="translate-langs__swap"
        disabled={!swappable}
        title={swapTip}
        aria-label={text("translate.swap.aria")}
        onClick={onSwap}
      >
        <Icon name="reload" size={15} />
      </button>
      <Select<TargetLanguage> label={text("translate.to")} className="translate-langs__to" value={target} options={targetOptions} onChange={onTarget} />
    </div>
  );
}
