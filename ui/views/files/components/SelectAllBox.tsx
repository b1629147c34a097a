import { useEffect, useRef } from "react";
import { useFilesText } from "../hooks/useFilesText";

/** The header check box: clears a full selection, otherwise selects everything shown. */
export function SelectAllBox({ selected, shown, onToggle }: { selected: number; shown: number; onToggle(): void }) {
  const text = useFilesText();
  const box = useRef<HTMLInputElement>(null);
  const all = shown > 0 && selected >= shown;
  useEffect(() => {
    if (box.current) box.current.indeterminate = selected > 0 && !all;
  }, [selected, all]);
  const title = all ? text("files.selectAll.clear") : text("files.selectAll.visible", { n: shown });
  return (
    <span className="file-row__check">
      <input ref={box} type="checkbox" checked={all} title={title} aria-label={title} onChange={onToggle} disabled={shown === 0} />
    </span>
  );
}
