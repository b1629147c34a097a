import { useEffect } from "react";
import { onCloseRequested } from "../../platform/window";
import { TokenChip } from "../../wallet/TokenChip";
import { windowNamePrefix } from "../fixedTexts";
import { START_TOUR_EVENT } from "../tour/tourSteps";
import { useLang } from "../useLang";
import { useModules } from "../useModules";
import { useNav } from "../useNav";
import { viewLabel } from "../viewRegistry";
import { SearchField } from "../search/SearchField";
import { ThemeButton } from "./ThemeButton";
import { runWindowAction } from "./windowActions";
import { useTitleBarDrag } from "./useTitleBarDrag";
import { WindowButtons } from "./WindowButtons";

function startTour(): void {
  window.dispatchEvent(new Event(START_TOUR_EVENT));
}

export function TitleBar() {
  useEffect(() => onCloseRequested(() => void runWindowAction("close")), []);
  const { t } = useLang();
  const { active } = useNav();
  const { views } = useModules();
  const drag = useTitleBarDrag();
  const help = t("tour.help", "Take a tour");
  return (
    <header className="titlebar" {...drag}>
      <WindowButtons />
      <div className="titlebar__name">
        {windowNamePrefix}
        <span className="titlebar__view">{viewLabel(t, active, views)}</span>
      </div>
      <div className="titlebar__spacer" />
      <SearchField />
      <button type="button" className="iconbtn help-button" title={help} aria-label={help} onClick={startTour}>
        ?
      </button>
      <ThemeButton />
      <TokenChip />
    </header>
  );
}
