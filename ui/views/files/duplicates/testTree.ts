// Test helper: an in-memory folder tree answering listDir and hashFiles, as the host lists real
// folders and compares real files.

import type { FileDigest } from "../../../platform/contentHash";
import type { DirEntry } from "../../../platform/files";

/**
 * Folder path → its entries in listing order. Files are "name:size" or "name:size:contents", where
 * files without contents given hold the same bytes whenever their sizes are equal; folders end
 * with "/". A file whose contents are "!" cannot be read.
 */
export type TreeSpec = Record<string, readonly string[]>;

function entryOf(folder: string, item: string): DirEntry {
  const isDir = item.endsWith("/");
  const [name, size] = isDir ? [item.slice(0, -1), "0"] : item.split(":");
  const dot = name.lastIndexOf(".");
  return {
    name,
    path: `${folder}/${name}`,
    is_dir: isDir,
    size: Number(size),
    modified: 1_700_000_000,
    ext: dot > 0 ? name.slice(dot + 1).toLowerCase() : "",
  };
}

export class TestTree {
  /** Every folder listed, in order. */
  readonly listed: string[] = [];
  /** The paths of every hashFiles call, in order. */
  readonly hashed: string[][] = [];
  private readonly folders = new Map<string, DirEntry[]>();
  private readonly contents = new Map<string, string>();

  constructor(spec: TreeSpec) {
    for (const [folder, items] of Object.entries(spec)) {
      this.folders.set(folder, items.map((item) => entryOf(folder, item)));
      for (const item of items) {
        const [name, size, contents = "same"] = item.split(":");
        if (!item.endsWith("/")) this.contents.set(`${folder}/${name}`, `${size}:${contents}`);
      }
    }
  }

  /** Equal digests for equal contents, as the host answers; a path it does not hold cannot be read. */
  readonly hashFiles = async (paths: readonly string[]): Promise<FileDigest[]> => {
    this.hashed.push([...paths]);
    return paths.map((path) => {
      const contents = this.contents.get(path);
      return contents === undefined || contents.endsWith(":!")
        ? { path, error: "Couldn't read file: Permission denied" }
        : { path, digest: `sha:${contents}` };
    });
  };

  /** A folder that is not in the tree cannot be listed and reads as empty, as `listDir` answers. */
  readonly listDir = async (path: string): Promise<DirEntry[]> => {
    this.listed.push(path);
    return this.folders.get(path) ?? [];
  };
}

/** A chain of `depth` nested folders under `root` whose deepest holds `file`, beside a copy in `root`. */
export function nestedCopy(root: string, depth: number, file: string): TreeSpec {
  const spec: Record<string, string[]> = { [root]: [file, "d1/"] };
  let folder = root;
  for (let level = 1; level <= depth; level++) {
    folder = `${folder}/d${level}`;
    spec[folder] = level === depth ? [file] : [`d${level + 1}/`];
  }
  return spec;
}

/** `count` distinct files of 1 KB spread over folders of ten. */
export function manyFiles(root: string, count: number): TreeSpec {
  const spec: Record<string, string[]> = { [root]: [] };
  for (let i = 0; i < count; i++) {
    const folder = `${root}/f${Math.floor(i / 10)}`;
    if (!(folder in spec)) {
      spec[folder] = [];
      spec[root].push(`f${Math.floor(i / 10)}/`);
    }
    spec[folder].push(`file-${i}.txt:1024`);
  }
  return spec;
}
