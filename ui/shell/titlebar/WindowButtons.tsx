import { windowButtonGlyphs, windowButtonTitles } from "../fixedTexts";
import type { WindowAction } from "./windowActions";
import { runWindowAction } from "./windowActions";

const actions: readonly WindowAction[] = ["close", "min", "max"];

/** The three round window buttons; their glyphs show while the pointer is over the group. */
export function WindowButtons() {
  return (
    <div className="winbtns">
      {actions.map((action) => (
        <button
          key={action}
          type="button"
          className={`winbtn winbtn--${action}`}
          title={windowButtonTitles[action]}
          aria-label={windowButtonTitles[action]}
          onClick={() => void runWindowAction(action)}
        >
          <span aria-hidden="true">{windowButtonGlyphs[action]}</span>
        </button>
      ))}
    </div>
  );
}
