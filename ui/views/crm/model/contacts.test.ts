import { describe, expect, it } from "vitest";
import { AVATAR_PALETTE, EMPTY_FORM, contactFromForm, fieldsOfForm, formOf, gradientOf, initialsOf, parseContact, parseFormDraft, timelineEntry, withTag } from "./contacts";
import { sampleContacts, sampleTasks } from "./sample";

describe("initialsOf", () => {
  it.each([
    ["An", "AN"],
    ["  lan  ", "LA"],
    ["Nguyễn Hoàng Lan", "HL"],
    ["Vũ Đức Hải", "ĐH"],
    ["Ngô Thị Nhật Thu", "NT"],
    ["mary  jane", "MJ"],
    ["X", "X"],
    ["   ", "?"],
  ])("%j → %j", (name, initials) => {
    expect(initialsOf(name)).toBe(initials);
  });
});

describe("gradientOf", () => {
  it("is the same for the same name and comes from the palette", () => {
    expect(gradientOf("Trần Bình")).toBe(gradientOf("Trần Bình"));
    expect(AVATAR_PALETTE).toContain(gradientOf("Trần Bình"));
  });

  it.each([
    // hash("") = 0; hash("a") = 97; hash("ab") = 97 * 31 + 98 = 3105; a long name wraps at 2^32
    ["", 0],
    ["a", 97 % 8],
    ["ab", 3105 % 8],
  ])("hashes %j to palette entry %i", (name, entry) => {
    expect(gradientOf(name)).toBe(AVATAR_PALETTE[entry]);
  });

  it("keeps the hash within 32 bits for long names", () => {
    let hash = 0n;
    const name = "Nguyễn Thị Phương Thảo Hoàng Long".repeat(4);
    for (let i = 0; i < name.length; i += 1) hash = (hash * 31n + BigInt(name.charCodeAt(i))) % 2n ** 32n;
    expect(gradientOf(name)).toBe(AVATAR_PALETTE[Number(hash % 8n)]);
  });
});

describe("contact form", () => {
  const now = new Date(2026, 7, 5);

  it("makes a contact of the trimmed fields, leaving empty optional fields out", () => {
    const contact = contactFromForm(
      { ...EMPTY_FORM, name: "  Trần Bình ", co: "  ", phone: " 0901 ", tags: " VIP, ,Retail,", stage: "Won", source: "Referral" },
      now,
    );
    expect(contact).toMatchObject({ name: "Trần Bình", co: "", phone: "0901", tags: ["VIP", "Retail"], deal: "won", source: "Referral", init: "TB", createdAt: "08/2026", timeline: [] });
    expect(contact).not.toHaveProperty("email");
    expect(contact).not.toHaveProperty("title");
    expect(contact?.id).toMatch(/^c_/);
  });

  it.each(["", "   ", "\t"])("saves nothing for the name %j", (name) => {
    expect(contactFromForm({ ...EMPTY_FORM, name }, now)).toBeNull();
    expect(fieldsOfForm({ ...EMPTY_FORM, name })).toBeNull();
  });

  it("reads an unknown stage label as a new lead", () => {
    expect(fieldsOfForm({ ...EMPTY_FORM, name: "A", stage: "Khách mới" })?.deal).toBe("new");
  });

  it("edits without touching avatar, timeline, note or AI texts: the form's fields only", () => {
    const sample = sampleContacts()[0];
    const fields = fieldsOfForm({ ...formOf(sample), name: "Lan Nguyễn" });
    expect(fields).not.toHaveProperty("init");
    expect(fields).not.toHaveProperty("timeline");
    expect({ ...sample, ...fields }).toMatchObject({ name: "Lan Nguyễn", init: "HL", tags: sample.tags, deal: "nego" });
  });

  it("fills the form from a contact and reads a stored draft back", () => {
    const form = formOf({ ...sampleContacts()[7], source: undefined });
    expect(form).toMatchObject({ stage: "On hold", source: "Website / Landing", tags: "" });
    expect(parseFormDraft({ name: "An", tags: 3, stage: "Won" })).toEqual({ ...EMPTY_FORM, name: "An", stage: "Won" });
    expect(parseFormDraft("junk")).toEqual(EMPTY_FORM);
  });
});

describe("timeline and tags", () => {
  it("logs the trimmed text with the English title and the day", () => {
    expect(timelineEntry("email", "  sent the quote ", new Date(2026, 0, 9))).toMatchObject({ kind: "email", title: "Email", date: "09/01/2026", text: "sent the quote" });
    expect(timelineEntry("note", "  ", new Date())).toBeNull();
  });

  it.each<[string[], string, string[]]>([
    [["A"], " B ", ["A", "B"]],
    [["A"], "A", ["A"]],
    [["A"], "a", ["A", "a"]],
    [["A"], "  ", ["A"]],
  ])("%j + %j → %j", (tags, tag, expected) => {
    expect(withTag(tags, tag)).toEqual(expected);
  });
});

describe("stored contacts", () => {
  it("keeps a good record as it is", () => {
    for (const contact of sampleContacts()) expect(parseContact({ ...contact })).toEqual(contact);
  });

  it("repairs missing fields and drops records without a name", () => {
    expect(parseContact({ id: "ct_1", name: "Nguyễn Văn A", company: "Cà phê Sáng", deal: "maybe", tags: ["x", 3] })).toMatchObject({
      id: "ct_1",
      init: "VA",
      co: "Cà phê Sáng",
      deal: "new",
      tags: ["x"],
      timeline: [],
    });
    expect(parseContact({ id: "ct_2", name: "  " })).toBeNull();
    expect(parseContact({ id: 3, name: "A" })).toBeNull();
  });
});

describe("sample data", () => {
  it("has nine contacts with their fixed ids, initials and stages, and three tasks on the first", () => {
    const contacts = sampleContacts();
    expect(contacts.map((c) => `${c.id}:${c.init}:${c.deal}`)).toEqual([
      "c_seed_hl:HL:nego",
      "c_seed_tt:TT:new",
      "c_seed_pq:PQ:won",
      "c_seed_lm:LM:nego",
      "c_seed_vd:VD:new",
      "c_seed_dh:ĐH:won",
      "c_seed_bn:BN:nego",
      "c_seed_ht:HT:lost",
      "c_seed_nt:NT:new",
    ]);
    for (const contact of contacts) {
      expect(contact.init).toBe(initialsOf(contact.name));
      expect(contact.phone).toMatch(/^0\d{3} \d{3} \d{3}$/);
      expect(contact.sample).toBe(true);
    }
    expect(contacts[0].timeline.map((entry) => entry.id)).toEqual(["tl_hl_1", "tl_hl_2", "tl_hl_3", "tl_hl_4"]);
    const tasks = sampleTasks(new Date(2026, 11, 30));
    expect(tasks.map((task) => [task.id, task.dueDate, task.done])).toEqual([
      ["t_seed_1", "2026-12-30", false],
      ["t_seed_2", "2027-01-02", false],
      ["t_seed_3", undefined, true],
    ]);
  });
});
