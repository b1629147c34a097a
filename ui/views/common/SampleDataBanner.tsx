import { Icon } from "../../kit/Icon";
import { useLang } from "../../shell/useLang";
import "./sampleDataBanner.css";

export interface SampleDataBannerProps {
  /** The view's main collection; the banner shows while any record is a sample. */
  records: ReadonlyArray<{ sample?: boolean }>;
  /** The view's own clearing action, run without asking. */
  onClear: () => void;
}

/** The strip that marks demo records and clears them in one step. */
export function SampleDataBanner({ records, onClear }: SampleDataBannerProps) {
  const { t } = useLang();
  if (!records.some((record) => record.sample === true)) return null;
  return (
    <div className="sample-banner" role="note">
      <Icon name="info" />
      <span className="sample-banner-text">{t("common.sampleData", "Sample data — for demo only")}</span>
      <button type="button" className="sample-banner-clear" onClick={onClear}>
        {t("common.clearSample", "Clear sample data")}
      </button>
    </div>
  );
}
