// Display formatting shared by views.

const SIZE_UNITS = ["B", "KB", "MB", "GB", "TB"] as const;

/** "—" for zero or a missing size; otherwise steps of 1024, e.g. 500 B, 1.5 KB, 10 KB, 1.0 MB. */
export function formatSize(bytes: number | null | undefined): string {
  if (bytes === undefined || bytes === null || bytes === 0 || Number.isNaN(bytes)) return "—";
  let value = bytes;
  let unit = 0;
  while (value >= 1024 && unit < SIZE_UNITS.length - 1) {
    value /= 1024;
    unit += 1;
  }
  const text = value < 10 && unit > 0 ? value.toFixed(1) : Math.round(value).toString();
  return `${text} ${SIZE_UNITS[unit]}`;
}
