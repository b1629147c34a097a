// Document excerpts found in the context texts views build, and masking of personal details in
// them: what is folded under a file name, and what the service never sees.

import { describe, expect, it } from "vitest";
import { MASKS, joinParts, maskExcerpts, maskText, splitContext } from "./requestExcerpts";

const excerptsOf = (context: string) =>
  splitContext(context)
    .filter((part) => part.kind === "excerpt")
    .map((part) => [part.kind === "excerpt" ? part.source : "", part.text]);

describe("splitContext", () => {
  const cases: Array<[string, string, string[][]]> = [
    ["no document", "Current folder: Q3", []],
    ["one chat attachment", "File: menu.md\nContent (excerpt):\n# Menu\n- Latte", [["menu.md", "# Menu\n- Latte"]]],
    [
      "two chat attachments, the second with a rule inside its text",
      "File: a.txt\nContent (excerpt):\nalpha\n\n---\n\nFile: b.md\nContent (excerpt):\nbeta\n\n---\n\nstill beta",
      [
        ["a.txt", "alpha"],
        ["b.md", "beta\n\n---\n\nstill beta"],
      ],
    ],
    [
      "chat attachments and a file without text",
      "File: a.txt\nContent (excerpt):\nalpha\n\nThese files were attached but their text could NOT be read, so their content is NOT available to you — do not guess what they contain: scan.pdf",
      [["a.txt", "alpha"]],
    ],
    [
      "a previewed file named by its workspace path",
      "File: hợp đồng.pdf\nPath: Khách hàng/hợp đồng.pdf\nSize: 12 KB\nModified: 01/02/2026 09:30\n\nContent (excerpt — file is longer):\nĐiều 1. Phạm vi",
      [["Khách hàng/hợp đồng.pdf", "Điều 1. Phạm vi"]],
    ],
    [
      "selected files cut into excerpts",
      "Folder: Q3\nSelected files: Q3/menu.md, Q3/hours.txt\n\nFile: Q3/menu.md (excerpt 1 of 2)\n# Menu\n\n---\n\nFile: Q3/hours.txt (excerpt 1 of 1)\nOpen 7:00",
      [
        ["Q3/menu.md", "# Menu"],
        ["Q3/hours.txt", "Open 7:00"],
      ],
    ],
    ["a header with nothing after it", "File: empty.txt", []],
    ["'File:' inside a line is no header", "See the File: field below", []],
  ];
  it.each(cases)("%s", (_name, context, expected) => {
    expect(excerptsOf(context)).toEqual(expected);
    // Nothing is lost or added: the parts put together are the context.
    expect(joinParts(splitContext(context))).toBe(context);
  });
});

describe("maskText", () => {
  const cases: Array<[string, string, number]> = [
    ["Mail lan.nguyen@quanmay.vn today", `Mail ${MASKS.email} today`, 1],
    ["Gọi 0903 123 456 hoặc 090.312.3457", `Gọi ${MASKS.phone} hoặc ${MASKS.phone}`, 2],
    ["Hotline +84 28 3823 4567, bàn (028) 3823 4568", `Hotline ${MASKS.phone}, bàn ${MASKS.phone}`, 2],
    ["MST: 0312345678", `MST: ${MASKS.taxCode}`, 1],
    ["Mã số thuế 0312345678-001 của chi nhánh", `Mã số thuế ${MASKS.taxCode} của chi nhánh`, 1],
    ["Tax code 030123456789", `Tax code ${MASKS.taxCode}`, 1],
    ["chi nhánh 0101234567-002", `chi nhánh ${MASKS.taxCode}`, 1],
    // Amounts, dates, invoice numbers and short numbers stay.
    ["Total 29,000,000 ₫ on 24/08/2026, invoice HD-2026-0042, qty 12", "Total 29,000,000 ₫ on 24/08/2026, invoice HD-2026-0042, qty 12", 0],
    ["Account 1234567890 at the bank", "Account 1234567890 at the bank", 0],
  ];
  it.each(cases)("%s", (input, expected, count) => {
    expect(maskText(input)).toEqual({ text: expected, masked: count });
  });
});

describe("maskExcerpts", () => {
  it("masks document text only, not the view's own lines around it", () => {
    const context = "Contact: boss@example.com\n\nFile: crm.csv\nContent (excerpt):\nlan@example.com, 0903123456";
    const { parts, masked } = maskExcerpts(splitContext(context));
    expect(joinParts(parts)).toBe(`Contact: boss@example.com\n\nFile: crm.csv\nContent (excerpt):\n${MASKS.email}, ${MASKS.phone}`);
    expect(masked).toBe(2);
  });
});
