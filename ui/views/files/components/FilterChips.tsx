import { useFilesText } from "../hooks/useFilesText";
import type { KindCounts } from "../model/entries";
import type { KindFilter } from "../model/kinds";
import { FILTER_KINDS } from "../model/kinds";

/** One chip per kind; a chip shows its count only when it is not zero. */
export function FilterChips({ kind, counts, onChange }: { kind: KindFilter; counts: KindCounts; onChange(kind: KindFilter): void }) {
  const text = useFilesText();
  return (
    <div className="files-chips" role="toolbar">
      {FILTER_KINDS.map((chip) => (
        <button
          key={chip}
          type="button"
          data-kind={chip}
          aria-pressed={kind === chip}
          className={kind === chip ? "cat-chip on" : "cat-chip"}
          onClick={() => onChange(chip)}
        >
          {text(`files.filter.${chip}`)}
          {counts[chip] > 0 && <span className="files-chips__count">{counts[chip].toLocaleString("en-US")}</span>}
        </button>
      ))}
    </div>
  );
}
