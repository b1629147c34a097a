import { useLang } from "../../shell/useLang";

export interface SampleDataBannerProps {
  /** The view's main collection; the banner shows while any record is a sample. */
  records: ReadonlyArray<{ sample?: boolean }>;
  /** The view's own clearing action, run without asking. */
  onClear: () => void;
}

function InfoIcon() {
  return (
    <svg
      width={16}
      height={16}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={1.8}
      strokeLinecap="round"
      aria-hidden="true"
      focusable="false"
    >
      <circle cx="12" cy="12" r="9" />
      <path d="M12 11v6M12 7.5v.5" />
    </svg>
  );
}

/** The strip that marks demo records and clears them in one step. */
export function SampleDataBanner({ records, onClear }: SampleDataBannerProps) {
  const { t } = useLang();
  if (!records.some((record) => record.sample === true)) return null;
  return (
    <div className="sample-banner" role="note">
      <InfoIcon />
      <span className="sample-banner-text">{t("common.sampleData", "Sample data — for demo only")}</span>
      <button type="button" className="sample-banner-clear" onClick={onClear}>
        {t("common.clearSample", "Clear sample data")}
      </button>
    </div>
  );
}
