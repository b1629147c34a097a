import { useLang } from "../useLang";
import { useNav } from "../useNav";
import type { ViewRow } from "../viewRegistry";
import { viewLabel } from "../viewRegistry";
import { Icon } from "../../kit/Icon";

export function RailButton({ view, expanded }: { view: ViewRow; expanded: boolean }) {
  const { t } = useLang();
  const { active, navigate } = useNav();
  const label = viewLabel(t, view.id, [view]);
  const on = active === view.id;
  return (
    <button
      type="button"
      className={on ? "rail__item on" : "rail__item"}
      data-view={view.id}
      title={label}
      aria-label={label}
      aria-current={on ? "page" : undefined}
      onClick={() => navigate(view.id)}
    >
      <Icon name={view.icon} size={20} />
      {expanded && <span className="rail__label">{label}</span>}
    </button>
  );
}
