import { setSetting } from "../../data/settings";
import { nextTheme } from "../appearance/applyAppearance";
import { useLang } from "../useLang";
import { useSetting } from "../../data/useSetting";
import { Icon } from "../../kit/Icon";

/** Shows the theme setting and moves it on through dark → light → system. */
export function ThemeButton() {
  const { t } = useLang();
  const [theme] = useSetting<unknown>("theme", "dark");
  const shown = theme === "light" || theme === "system" ? theme : "dark";
  const names = {
    dark: t("settings.theme.dark", "Dark"),
    light: t("settings.theme.light", "Light"),
    system: t("settings.theme.system", "System"),
  };
  const label = `${t("settings.theme", "Theme")}: ${names[shown]}`;
  const shownIcon = shown === "light" ? "sun" : shown === "system" ? "monitor" : "moon";
  return (
    <button
      type="button"
      className="iconbtn theme-button"
      data-theme-value={shown}
      title={label}
      aria-label={label}
      onClick={() => void setSetting("theme", nextTheme(theme)).catch(() => undefined)}
    >
      <Icon name={shownIcon} size={17} />
    </button>
  );
}
