import { productName } from "../../../shell/fixedTexts";
import { uiVersion } from "../../../shell/version";
import { useSettingsText } from "../hooks/useSettingsText";

/** The system the desktop host is built for. */
const platformName = "Linux";

const whatsNew = ["settings.whatsnew.1", "settings.whatsnew.2", "settings.whatsnew.3", "settings.whatsnew.4", "settings.whatsnew.5"] as const;

/** Product, version, what changed and who publishes it. */
export function AboutSection() {
  const text = useSettingsText();
  return (
    <div className="settings-row settings-about">
      <p className="settings-about__name">
        {productName} v{uiVersion} <span className="badge">MVP</span>
      </p>
      <p className="settings-row__title">
        {text("settings.about.whatsnewH")}
        {uiVersion}
      </p>
      <ul className="settings-about__list">
        {whatsNew.map((key) => (
          <li key={key}>{text(key)}</li>
        ))}
      </ul>
      <p className="settings-row__desc">
        {text("settings.about.desc1")} <b>{platformName}</b>.
      </p>
      <p className="settings-row__desc">
        {text("settings.about.publishedBy")} Brelinq Pty Ltd, Australia
      </p>
    </div>
  );
}
