import { afterEach, describe, expect, it, vi } from "vitest";
import { copySecretToClipboard, SECRET_CLIPBOARD_MS } from "./clipboard";

afterEach(() => {
  vi.useRealTimers();
});

/** A clipboard holding one text; `readable` false makes reading it fail as a refused permission. */
function fakeClipboard(readable: boolean) {
  const clipboard = {
    text: "",
    writeText: vi.fn(async (text: string) => {
      clipboard.text = text;
    }),
    readText: vi.fn(async () => {
      if (!readable) throw new Error("not allowed");
      return clipboard.text;
    }),
  };
  Object.defineProperty(navigator, "clipboard", { value: clipboard, configurable: true });
  return clipboard;
}

describe("a copied recovery code", () => {
  it.each([
    ["still there", true, null, ""],
    ["replaced by something the user copied since", true, "invoice 42", "invoice 42"],
    ["on a clipboard that cannot be read back", false, null, ""],
  ])("is cleared after a minute when %s", async (_case, readable, copiedSince, left) => {
    vi.useFakeTimers();
    const clipboard = fakeClipboard(readable);
    expect(await copySecretToClipboard("K7QD-M2XP-9VTR-H4LC-W8NB-3FJY")).toBe(true);
    if (copiedSince !== null) clipboard.text = copiedSince;
    await vi.advanceTimersByTimeAsync(SECRET_CLIPBOARD_MS - 1);
    expect(clipboard.text).toBe(copiedSince ?? "K7QD-M2XP-9VTR-H4LC-W8NB-3FJY");
    await vi.advanceTimersByTimeAsync(1);
    expect(clipboard.text).toBe(left);
    expect(SECRET_CLIPBOARD_MS).toBe(60_000);
  });

  it("schedules nothing when the copy failed", async () => {
    vi.useFakeTimers();
    const clipboard = fakeClipboard(true);
    clipboard.writeText.mockRejectedValueOnce(new Error("denied"));
    expect(await copySecretToClipboard("K7QD")).toBe(false);
    await vi.advanceTimersByTimeAsync(SECRET_CLIPBOARD_MS);
    expect(clipboard.writeText).toHaveBeenCalledTimes(1);
  });
});
