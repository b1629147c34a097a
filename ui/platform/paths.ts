// Pure helpers on path text. Paths are treated as Windows-style as soon as they hold a
// backslash, so the same code serves every platform's folder names.

const IMAGE_EXTENSIONS: ReadonlySet<string> = new Set([
  "png",
  "jpg",
  "jpeg",
  "gif",
  "webp",
  "bmp",
  "svg",
  "avif",
  "ico",
]);

/** Whether an extension (without the dot, any case) names an image the web view can show. */
export function isImageExt(ext: string): boolean {
  return IMAGE_EXTENSIONS.has(ext.toLowerCase());
}

/** "\" when the path holds one, otherwise "/". */
export function separatorOf(path: string): "\\" | "/" {
  return path.includes("\\") ? "\\" : "/";
}

/** The path without separators at its end ("/" itself becomes empty text). */
export function trimTrailingSeparators(path: string): string {
  const separator = separatorOf(path);
  let end = path.length;
  while (end > 0 && path[end - 1] === separator) end -= 1;
  return path.slice(0, end);
}

/** `folder` and `name` joined with the folder's own separator. */
export function joinPath(folder: string, name: string): string {
  return trimTrailingSeparators(folder) + separatorOf(folder) + name;
}

/**
 * The containing folder: "/Users" gives "/", "/Users/a/" gives "/Users", "C:\a\b" gives "C:\a".
 * With no separator left to cut at, a "/"-path gives the root and a "\"-path stays as it is.
 */
export function parentDir(path: string): string {
  const separator = separatorOf(path);
  const stripped = trimTrailingSeparators(path);
  const cut = stripped.lastIndexOf(separator);
  if (cut > 0) return stripped.slice(0, cut);
  return separator === "/" ? "/" : stripped;
}
