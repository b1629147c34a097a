// A small in-memory disk behind the fake bridge: the file commands the Files view uses, with
// the host's own refusal sentences, so the view can be driven as on a real machine.

import type { DirEntry } from "../../../platform/files";
import type { FakeBridge } from "../../../test/fakeBridge";

interface Item {
  dir: boolean;
  content: string;
  modified: number;
}

const parentOf = (path: string) => path.slice(0, path.lastIndexOf("/")) || "/";
const nameOf = (path: string) => path.slice(path.lastIndexOf("/") + 1);
const join = (folder: string, name: string) => (folder === "/" ? `/${name}` : `${folder}/${name}`);

export class FakeDisk {
  readonly items = new Map<string, Item>();
  readonly trashed: string[] = [];
  /** The Trash's records: record path → original path. */
  readonly trashRecords = new Map<string, string>();
  private clock = 1_700_000_000;

  constructor(readonly home = "/home/ana") {
    this.folder(home);
  }

  folder(path: string): this {
    for (let at = path; at !== "/" && !this.items.has(at); at = parentOf(at)) {
      this.items.set(at, { dir: true, content: "", modified: this.clock++ });
    }
    return this;
  }

  file(path: string, content = "x", modified?: number): this {
    this.folder(parentOf(path));
    this.items.set(path, { dir: false, content, modified: modified ?? this.clock++ });
    return this;
  }

  has(path: string): boolean {
    return this.items.has(path);
  }

  list(folder: string): DirEntry[] {
    const item = this.items.get(folder);
    if (!item?.dir) throw "Couldn't read folder: No such file or directory (os error 2)";
    return [...this.items.entries()]
      .filter(([path]) => path !== folder && parentOf(path) === folder && !nameOf(path).startsWith("."))
      .map(([path, entry]) => {
        const name = nameOf(path);
        const dot = name.lastIndexOf(".");
        return {
          name,
          path,
          is_dir: entry.dir,
          size: entry.dir ? 4096 : entry.content.length,
          modified: entry.modified,
          ext: entry.dir || dot <= 0 ? "" : name.slice(dot + 1).toLowerCase(),
        };
      });
  }

  private relocate(from: string, to: string): void {
    for (const [path, item] of [...this.items]) {
      if (path === from || path.startsWith(from + "/")) {
        this.items.delete(path);
        this.items.set(to + path.slice(from.length), item);
      }
    }
  }

  /** Answers the Files view's host commands on `bridge`. */
  serve(bridge: FakeBridge): this {
    bridge
      .handle("home_dir", () => this.home)
      .handle("list_dir", ({ path }) => this.list(String(path)))
      .handle("read_text_file", ({ path, maxBytes }) => {
        const item = this.items.get(String(path));
        if (!item || item.dir) throw "Couldn't read file: No such file or directory (os error 2)";
        return typeof maxBytes === "number" ? item.content.slice(0, maxBytes) : item.content;
      })
      .handle("create_dir", ({ path, name }) => {
        const target = join(String(path), String(name).trim());
        if (this.items.has(target)) throw "An item with that name already exists.";
        this.folder(target);
        return target;
      })
      .handle("rename_path", ({ from, toName }) => {
        const target = join(parentOf(String(from)), String(toName).trim());
        if (this.items.has(target)) throw "An item with that name already exists.";
        this.relocate(String(from), target);
        return target;
      })
      .handle("move_path", ({ from, toDir }) => {
        const target = join(String(toDir), nameOf(String(from)));
        if (this.items.has(target)) throw "The destination already has an item with that name.";
        this.relocate(String(from), target);
        return target;
      })
      .handle("copy_path", ({ from, toDir }) => {
        const item = this.items.get(String(from));
        if (item?.dir) throw "Copying whole folders isn't supported yet.";
        const target = join(String(toDir), nameOf(String(from)));
        if (this.items.has(target)) throw "The destination already has an item with that name.";
        if (item) this.items.set(target, { ...item });
        return target;
      })
      .handle("trash_paths", ({ paths }) => {
        const records = [];
        for (const path of paths as string[]) {
          this.relocate(path, `/trash/${nameOf(path)}`);
          this.trashed.push(path);
          const trashInfo = `/trash/info/${nameOf(path)}.trashinfo`;
          this.trashRecords.set(trashInfo, path);
          records.push({ path, trashInfo });
        }
        return { trashed: records };
      })
      .handle("restore_from_trash", ({ trashInfo }) => {
        const original = this.trashRecords.get(String(trashInfo));
        if (original === undefined) throw "Couldn't put back: the Trash has no record of this item.";
        if (this.items.has(original)) throw `Couldn't put back ${nameOf(original)}: something with that name is there now.`;
        this.relocate(`/trash/${nameOf(original)}`, original);
        this.trashRecords.delete(String(trashInfo));
        return original;
      })
      .answer("plugin:opener|open_path", null)
      .answer("plugin:opener|reveal_item_in_dir", null);
    return this;
  }
}
