// The name offered when a post is saved as a text file.

const MAX_SLUG_CHARS = 50;

/** "post-" + the title in lower case, every run of other characters than a-z, 0-9 and _ as "-". */
export function exportFileName(title: string): string {
  const slug =
    title
      .toLowerCase()
      .replace(/[^a-z0-9_]+/g, "-")
      .replace(/^-+|-+$/g, "")
      .slice(0, MAX_SLUG_CHARS) || "content";
  return `post-${slug}.txt`;
}
