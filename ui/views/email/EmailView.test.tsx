import { act, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { saveValue } from "../../data/workData";
import { setSetting } from "../../data/settings";
import { useCleanShellTests } from "../../shell/testSupport";
import { SAMPLE_MESSAGES } from "./model/samples";
import {
  answeringAskAiStream,
  asks,
  chooseMore,
  click,
  folderCount,
  listHeading,
  openFolder,
  openFromSearch,
  press,
  readingPane,
  renderEmail,
  row,
  rowIds,
  selectedRows,
  settle,
  shownSubject,
  spent,
  storedMessages,
  storedSetting,
  summaryLine,
  toastText,
} from "./test/renderEmail";

vi.mock("../../cloud/askAi", async (original) => ({
  ...(await original<typeof import("../../cloud/askAi")>()),
  askAiStream: vi.fn((...args: Parameters<typeof answeringAskAiStream>) => answeringAskAiStream(...args)),
}));

useCleanShellTests();
beforeEach(() => {
  asks.length = 0;
  spent.length = 0;
});

async function typeInto(element: HTMLElement, value: string): Promise<void> {
  await act(() => void fireEvent.change(element, { target: { value } }));
  await settle();
}
const search = (value: string) => typeInto(screen.getByRole("searchbox"), value);

describe("the mailbox", () => {
  it("opens on the inbox with seed-1 selected and counts that read right", async () => {
    await renderEmail();
    expect(rowIds()).toEqual(SAMPLE_MESSAGES.map((message) => message.id));
    expect(row("seed-1").getAttribute("aria-selected")).toBe("true");
    expect(folderCount("inbox")).toBe("4");
    expect(folderCount("starred")).toBe("1");
    expect(summaryLine()).toBe("4 unread · 7 messages");
    expect(readingPane().querySelector("h2")?.textContent).toBe("August payables reconciliation & payment schedule");
  });

  it("search hides rows, looks at the sender's address in any case, and says 1 message at 1", async () => {
    await renderEmail();
    await search("BAO.LE@HOABINH");
    expect(rowIds()).toEqual(["seed-2"]);
    expect(summaryLine()).toBe("1 of 7 messages match");
    await search("no such words");
    expect(rowIds()).toEqual([]);
    expect(screen.getByText("No matching messages found")).toBeTruthy();
    await search("");
    await openFolder("starred");
    expect(summaryLine()).toBe("1 message");
  });

  it("clicking an unread row reads it; blocking its sender hides it from the inbox and lowers the count", async () => {
    await renderEmail();
    await click(row("seed-2"));
    expect(folderCount("inbox")).toBe("3");
    await chooseMore("Block sender");
    expect(toastText()).toBe("Blocked bao.le@hoabinh-vlxd.vn — its mail is hidden from Inbox");
    expect(rowIds()).not.toContain("seed-2");
    expect(await storedSetting("email.blocked")).toEqual(["bao.le@hoabinh-vlxd.vn"]);
    // An unread message of a sender blocked in another case is hidden too.
    await setSetting("email.blocked", ["BAO.LE@hoabinh-vlxd.vn", "HA.TRAN@MINHPHAT-TRADING.VN"]);
    await settle();
    expect(rowIds()).not.toContain("seed-1");
    expect(folderCount("inbox")).toBe("2");
    // Still under Starred.
    await openFolder("starred");
    expect(rowIds()).toEqual(["seed-1"]);
  });

  it("the reading pane's Star keeps its name and toggles the star, shown pressed while starred", async () => {
    await renderEmail();
    const star = () => within(readingPane()).getByRole("button", { name: "Star" });
    const starred = async () => (await storedMessages()).find((message) => message.id === "seed-1")?.starred;
    expect(star().getAttribute("aria-pressed")).toBe("true");
    await click(star());
    expect(await starred()).toBe(false);
    expect(star().getAttribute("aria-pressed")).toBe("false");
    await click(star());
    expect(await starred()).toBe(true);
  });

  it("archive, spam, star and label move and mark the stored message", async () => {
    await renderEmail();
    await click(row("seed-5"));
    await press("Archive", readingPane());
    expect(toastText()).toBe("Message archived (local)");
    await click(row("seed-6"));
    await chooseMore("Report as spam");
    await click(row("seed-7"));
    await chooseMore("Follow up");
    expect(toastText()).toBe("Labeled “Follow up”");
    fireEvent.click(within(row("seed-3")).getByRole("button", { name: "Star" }));
    await settle();
    const stored = await storedMessages();
    const byId = (id: string) => stored.find((message) => message.id === id);
    expect(byId("seed-5")?.folder).toBe("archive");
    expect(byId("seed-6")?.folder).toBe("spam");
    expect(byId("seed-7")?.lbl).toEqual({ id: "lb-track", cls: "track", text: "Follow up", color: "var(--green)" });
    expect(byId("seed-3")?.starred).toBe(true);
    expect(folderCount("archive")).toBe("1");
    expect(folderCount("spam")).toBe("1");
  });

  it("renaming a label shows on its rows at once", async () => {
    await renderEmail();
    fireEvent.click(screen.getByRole("button", { name: "Rename: Personal" }));
    await settle();
    await typeInto(screen.getByRole("textbox", { name: "Label name…" }), "Family");
    await press("Save");
    expect(toastText()).toBe("Label renamed");
    expect(row("seed-3").querySelector(".email-chip")?.textContent).toBe("Family");
  });

  it("creates a label with Enter, refuses an empty name, and a press elsewhere closes the editor", async () => {
    await renderEmail();
    await press("Create label");
    const name = () => screen.getByRole("textbox", { name: "New label name…" });
    fireEvent.keyDown(name(), { key: "Enter" });
    await settle();
    expect(toastText()).toBe("Enter a label name first");
    await typeInto(name(), "  Suppliers ");
    fireEvent.keyDown(name(), { key: "Enter" });
    await settle();
    expect(toastText()).toBe("Label “Suppliers” created (local)");
    expect(screen.getByRole("button", { name: "Rename: Suppliers" })).toBeTruthy();
    await press("Create label");
    fireEvent.mouseDown(readingPane());
    await settle();
    expect(screen.queryByRole("textbox", { name: "New label name…" })).toBeNull();
  });

  it("a body full of markup is shown as text and runs nothing", async () => {
    const hostile = {
      ...SAMPLE_MESSAGES[0],
      id: "m_hostile",
      sample: undefined,
      body: '<script>window.__ran = 1</script><img src=x onerror="window.__ran = 2"><a href="javascript:window.__ran=3">click</a>',
    };
    await saveValue("email.messages", [hostile]);
    await setSetting("email.blocked", []);
    await renderEmail();
    await click(row("m_hostile"));
    const body = screen.getByTestId("email-body");
    expect(body.textContent).toBe(hostile.body);
    expect(body.querySelector("script, img, a")).toBeNull();
    expect((window as unknown as { __ran?: number }).__ran).toBeUndefined();
  });
});

describe("the composer", () => {
  const field = (name: string) => screen.getByRole("textbox", { name }) as HTMLInputElement;
  const to = () => screen.getByPlaceholderText("Enter recipient email…");

  it("will not send without a recipient, then files the message in Sent with the signature", async () => {
    await renderEmail();
    await press("Compose");
    await typeInto(field("Message"), "Body only");
    await press(/^Send$/, screen.getByRole("dialog"));
    expect(toastText()).toBe("Enter a recipient before sending");
    expect(screen.getByRole("dialog")).toBeTruthy();
    const signature = screen.getByPlaceholderText("Your signature — added to sent mail & AI drafts (saved locally)");
    await typeInto(signature, "Minh — Korvane");
    fireEvent.blur(signature);
    await typeInto(to(), "lan@x.vn");
    await press(/^Send$/, screen.getByRole("dialog"));
    expect(toastText()).toBe("Saved to Sent (local) — not connected to a mail server");
    expect(summaryLine()).toBe("1 message");
    const sent = (await storedMessages())[0];
    expect(sent).toMatchObject({ folder: "sent", addr: "lan@x.vn", body: "Body only\n\nMinh — Korvane", subj: "(no subject)" });
    expect(readingPane().querySelector("h2")?.textContent).toBe("(no subject)");
    expect(await storedSetting("email.signature")).toBe("Minh — Korvane");
    expect(await storedSetting("email.compose.draft")).toBeNull();
  });

  it("writes the open composer 500 ms after the last change and brings it back on reopening", async () => {
    const first = await renderEmail();
    await press("Compose");
    const typedAt = Date.now();
    await typeInto(to(), "lan@x.vn");
    await act(() => new Promise((done) => setTimeout(done, 450 - (Date.now() - typedAt))));
    // Not yet: the composer waits for half a second of quiet.
    expect(await storedSetting("email.compose.draft")).toBeUndefined();
    await waitFor(async () => expect(await storedSetting("email.compose.draft")).toEqual({ to: "lan@x.vn", subj: "", body: "", attachments: [] }));
    first.unmount();
    await renderEmail();
    expect((to() as HTMLInputElement).value).toBe("lan@x.vn");
  });

  it("closing with content saves a draft; opening the draft and sending removes it", async () => {
    await renderEmail();
    await press("Compose");
    await typeInto(to(), "lan@x.vn");
    await typeInto(field("Message"), "Plan for Friday");
    await press("Close", screen.getByRole("dialog"));
    expect(toastText()).toBe("Draft saved (local)");
    await openFolder("drafts");
    expect(folderCount("drafts")).toBe("1");
    const draftId = rowIds()[0];
    expect(readingPane().textContent).toContain("Select a message to read");
    await click(row(draftId));
    expect(screen.getByRole("dialog", { name: "Edit draft" })).toBeTruthy();
    await press(/^Send$/, screen.getByRole("dialog"));
    const stored = await storedMessages();
    expect(stored.some((message) => message.id === draftId)).toBe(false);
    expect(stored[0]).toMatchObject({ folder: "sent", body: "Plan for Friday" });
  });

  // Each press lands in the list shown: the drafts case in Drafts, the others in the Inbox.
  it.each([
    ["the backdrop", "inbox", () => document.querySelector(".email-composer__backdrop") as HTMLElement, null],
    ["Compose", "inbox", () => screen.getByRole("button", { name: "Compose" }), "New message"],
    ["another draft's row", "drafts", () => row("m_old"), "Edit draft"],
    ["a message row", "inbox", () => row("seed-5"), null],
  ])("a press on %s outside the composer keeps the unsent message as a draft first", async (_where, folder, target, opened) => {
    const older = { ...SAMPLE_MESSAGES[4], id: "m_old", folder: "drafts", sample: undefined, subj: "Older draft", body: "Older" };
    await saveValue("email.messages", [...SAMPLE_MESSAGES, older]);
    await renderEmail();
    await openFolder(folder);
    await press("Compose");
    await typeInto(to(), "lan@x.vn");
    await typeInto(field("Message"), "Unsent plan");
    const pressed = target();
    fireEvent.mouseDown(pressed);
    await click(pressed);
    expect(toastText()).toBe("Draft saved (local)");
    const drafts = (await storedMessages()).filter((message) => message.folder === "drafts" && message.id !== "m_old");
    expect(drafts).toMatchObject([{ addr: "lan@x.vn", body: "Unsent plan" }]);
    expect(screen.queryByRole("dialog")?.getAttribute("aria-label") ?? null).toBe(opened);
    if (opened !== null) expect(field("Message").value).toBe(opened === "Edit draft" ? "Older" : "");
  });
});

describe("the AI assistant", () => {
  it("summarises once and shows the cached summary again without a request", async () => {
    await renderEmail();
    await press("Summarize");
    expect(asks).toHaveLength(1);
    expect(asks[0].request.question).toBe("Summarize the email below in 3–5 short bullet points in English, highlighting any action items.");
    expect(asks[0].request.context).toContain("Subject: August payables reconciliation & payment schedule\nFrom: ");
    await asks[0].answer("- Two invoices differ\n- Reply before Friday", 1234);
    expect(spent).toEqual([1234]);
    expect(readingPane().textContent).toContain("Processed on the cloud · ~1,234 tokens · zero-retention");
    await press("Summarize");
    await press("Summarize");
    expect(asks).toHaveLength(1);
    expect(readingPane().textContent).toContain("Two invoices differ");
    await new Promise((done) => setTimeout(done, 600));
    expect(await storedSetting("email.summaries")).toMatchObject({ "seed-1": { text: "- Two invoices differ\n- Reply before Friday", error: false } });
  });

  it("a failed summary is shown again in the error colour without a new request, and is not cached", async () => {
    await renderEmail();
    await press("Summarize");
    await asks[0].fail("Broker error 503 — busy");
    const card = () => readingPane().querySelector(".email-summary") as HTMLElement;
    expect(card().textContent).toBe("Broker error 503 — busy");
    expect(card().classList.contains("email-summary--error")).toBe(true);
    await press("Summarize");
    await press("Summarize");
    expect(asks).toHaveLength(1);
    expect(card().classList.contains("email-summary--error")).toBe(true);
    await new Promise((done) => setTimeout(done, 600));
    expect(await storedSetting("email.summaries")).toEqual({});
  });

  it("a summary that finishes after its message was deleted is not kept", async () => {
    await renderEmail();
    await press("Summarize");
    await press("Delete", readingPane());
    await asks[0].answer("- Two invoices differ", 50);
    await new Promise((done) => setTimeout(done, 600));
    expect(await storedSetting("email.summaries")).toEqual({});
  });

  it("drafts a reply in the chosen tone with the signature, and sends it to Sent", async () => {
    await setSetting("email.signature", "Minh");
    await renderEmail();
    await press("Reply", readingPane());
    expect(asks).toHaveLength(1);
    expect(asks[0].request.question).toContain("in a formal tone.");
    await asks[0].answer("Thank you, we will check.");
    const box = screen.getByRole("textbox", { name: "AI-drafted reply" }) as HTMLTextAreaElement;
    expect(box.value).toBe("Thank you, we will check.\n\nMinh");
    await press("Tone: Formal");
    await press("AI rewrite");
    expect(asks[1].request.question).toContain("in a friendly tone.");
    await asks[1].fail("The service is busy");
    expect(box.value).toBe("(Couldn't generate a draft: The service is busy)");
    await press("Confirm receipt");
    expect(box.value).toBe("Hi Trần, thanks for your message — I've received it and will review it, getting back to you shortly.\n\nMinh");
    await press(/^Send$/, readingPane());
    const sent = (await storedMessages())[0];
    expect(sent).toMatchObject({ folder: "sent", addr: "ha.tran@minhphat-trading.vn", subj: "Re: August payables reconciliation & payment schedule" });
    expect(await storedSetting("email.reply.draft.seed-1")).toBe("");
  });

  it.each([
    ["Archive", () => press("Archive", readingPane())],
    ["Report as spam", () => chooseMore("Report as spam")],
  ])("%s moves the selection on and closes the reply pane, whose text was for the message that left", async (_action, leave) => {
    await renderEmail();
    await press("Reply", readingPane());
    await asks[0].answer("Thank you, we will check.");
    await leave();
    expect(shownSubject()).not.toBe("August payables reconciliation & payment schedule");
    expect(screen.queryByRole("textbox", { name: "AI-drafted reply" })).toBeNull();
    // Opened again, the pane keeps its text for the message now shown, and stores it as that message's draft.
    const [shown] = selectedRows();
    await press("Reply", readingPane());
    await typeInto(screen.getByRole("textbox", { name: "AI-drafted reply" }), "Noted, thanks.");
    await new Promise((done) => setTimeout(done, 600));
    expect(await storedSetting(`email.reply.draft.${shown}`)).toBe("Noted, thanks.");
    expect(await storedSetting("email.reply.draft.seed-1")).toBe("Thank you, we will check.");
  });

  it("a reply typed just before another message is chosen is kept as its draft; a deleted message's is not", async () => {
    await renderEmail();
    await press("Reply", readingPane());
    await asks[0].answer("Thank you, we will check.");
    await typeInto(screen.getByRole("textbox", { name: "AI-drafted reply" }), "My own words");
    await click(row("seed-2"));
    expect(await storedSetting("email.reply.draft.seed-1")).toBe("My own words");

    await click(row("seed-1"));
    await press("Reply", readingPane());
    expect((screen.getByRole("textbox", { name: "AI-drafted reply" }) as HTMLTextAreaElement).value).toBe("My own words");
    await typeInto(screen.getByRole("textbox", { name: "AI-drafted reply" }), "My own words, again");
    await press("Delete", readingPane());
    await new Promise((done) => setTimeout(done, 600));
    expect(await storedSetting("email.reply.draft.seed-1")).toBe("");
  });

  it.each([
    ["en", "Reply", "Confirm receipt", "Hi there, thanks for your message — I've received it and will review it, getting back to you shortly."],
    ["vi", "Trả lời", "Xác nhận đã nhận", "Chào bạn, cảm ơn thư của bạn — tôi đã nhận được và sẽ xem lại, phản hồi bạn sớm."],
  ])("in %s a quick reply to a sender without a name greets in the window's language", async (lang, replyButton, chip, expected) => {
    await setSetting("lang", lang);
    await saveValue("email.messages", [{ ...SAMPLE_MESSAGES[0], id: "m_nameless", sample: undefined, from: "" }]);
    await renderEmail();
    await click(row("m_nameless"));
    await press(replyButton, readingPane());
    await press(chip);
    expect((screen.getByRole("textbox", { name: lang === "vi" ? "Thư trả lời do AI soạn" : "AI-drafted reply" }) as HTMLTextAreaElement).value).toBe(expected);
  });

  it.each([
    [
      "typed while it ran",
      async () => {
        await typeInto(screen.getByRole("textbox", { name: "AI-drafted reply" }), "I'll write this one myself");
        return "I'll write this one myself";
      },
    ],
    [
      "another message's stored draft",
      async () => {
        await setSetting("email.reply.draft.seed-2", "My reply to seed-2");
        await click(row("seed-2"));
        await press("Reply", readingPane());
        return "My reply to seed-2";
      },
    ],
  ])("an AI draft that finishes late leaves the reply box's text alone: %s", async (_case, putText) => {
    await renderEmail();
    await press("Reply", readingPane());
    const kept = await putText();
    await asks[0].answer("Thank you, we will check.");
    expect((screen.getByRole("textbox", { name: "AI-drafted reply" }) as HTMLTextAreaElement).value).toBe(kept);
  });

  it("the composer assistant writes the body and appends the signature", async () => {
    await setSetting("email.signature", "Minh");
    await renderEmail();
    await press("Compose");
    await press("Ask AI to write");
    await typeInto(screen.getByRole("textbox", { name: "Ask AI to write" }), "ask for the invoice");
    fireEvent.keyDown(screen.getByRole("textbox", { name: "Ask AI to write" }), { key: "Enter" });
    await settle();
    expect(asks[0].request.context).toBe("Request: ask for the invoice");
    await asks[0].answer("Could you send the invoice?");
    expect((screen.getByRole("textbox", { name: "Message" }) as HTMLTextAreaElement).value).toBe("Could you send the invoice?\n\nMinh");
  });

  it("a failed composer request keeps what was typed into the body while it ran and says why", async () => {
    await renderEmail();
    await press("Compose");
    await press("Ask AI to write");
    await press("AI write draft");
    const body = screen.getByRole("textbox", { name: "Message" }) as HTMLTextAreaElement;
    await typeInto(body, "Dear Ha, I wrote this myself");
    await asks[0].fail("Out of tokens — buy tokens or claim your daily grant.");
    expect(body.value).toBe("Dear Ha, I wrote this myself");
    expect(toastText()).toBe("AI error: Out of tokens — buy tokens or claim your daily grant.");
  });
});

describe("a message opened from the search palette", () => {
  const subjectOf = (id: string) => SAMPLE_MESSAGES.find((message) => message.id === id)?.subj;

  /** Every subject the reading pane shows while `run` goes on, in order. */
  async function subjectsShownWhile(run: () => Promise<void>): Promise<(string | null)[]> {
    const seen: (string | null)[] = [];
    const note = () => {
      const subject = shownSubject();
      if (seen[seen.length - 1] !== subject) seen.push(subject);
    };
    const observer = new MutationObserver(note);
    observer.observe(document.querySelector(".email-column--read") as HTMLElement, { childList: true, subtree: true, characterData: true });
    await run();
    note();
    observer.disconnect();
    return seen;
  }

  // seed-1 is starred and carries "Work", seed-3 carries "Personal", seed-2's label is no label of
  // the mailbox, seed-5 has neither; the blocked address is the message's own sender.
  it.each([
    ["its own folder, for a sender not blocked", "seed-6", false, "Inbox"],
    ["Starred, for a blocked sender's starred and labelled mail", "seed-1", true, "Starred"],
    ["its label, for a blocked sender's labelled mail", "seed-3", true, "Personal"],
  ])("shows %s, with the message selected", async (_, id, block, heading) => {
    const addr = SAMPLE_MESSAGES.find((message) => message.id === id)?.addr ?? "";
    await setSetting("email.blocked", block ? [addr.toUpperCase()] : []);
    await renderEmail(id);
    expect(listHeading()).toBe(heading);
    expect(selectedRows()).toEqual([id]);
    expect(shownSubject()).toBe(subjectOf(id));
  });

  it.each(["seed-5", "seed-2"])("shows a blocked sender's mail %s no list shows over the Inbox, with no row selected", async (id) => {
    const addr = SAMPLE_MESSAGES.find((message) => message.id === id)?.addr ?? "";
    await setSetting("email.blocked", [addr]);
    await renderEmail(id);
    await settle(8);
    expect(listHeading()).toBe("Inbox");
    expect(rowIds()).not.toContain(id);
    expect(selectedRows()).toEqual([]);
    expect(shownSubject()).toBe(subjectOf(id));
  });

  it("keeps that mail shown until another row, list or list search is chosen, and arrows start from the top", async () => {
    await setSetting("email.blocked", ["team@korvane-demo.vn"]);
    await renderEmail();
    expect(shownSubject()).toBe(subjectOf("seed-1"));
    // Only the message asked for is shown from the request on, never the first row in its place.
    expect(await subjectsShownWhile(() => openFromSearch("seed-5"))).toEqual([subjectOf("seed-5")]);
    // A change of the list (another mail read) does not take it away.
    await click(row("seed-2"));
    await openFromSearch("seed-5");
    fireEvent.click(within(row("seed-3")).getByRole("button", { name: "Star" }));
    await settle();
    expect(shownSubject()).toBe(subjectOf("seed-5"));
    expect(selectedRows()).toEqual([]);

    // Its sender can be unblocked from More: the Inbox lists it again, selected.
    await chooseMore("Unblock sender");
    expect(rowIds()).toContain("seed-5");
    expect(selectedRows()).toEqual(["seed-5"]);
    await chooseMore("Block sender");
    expect(rowIds()).not.toContain("seed-5");
    expect(shownSubject()).toBe(subjectOf("seed-5"));

    // The arrow keys start from the top of the list.
    fireEvent.keyDown(screen.getByRole("listbox"), { key: "ArrowDown" });
    await settle();
    expect(selectedRows()).toEqual(["seed-1"]);
    expect(shownSubject()).toBe(subjectOf("seed-1"));

    // A list search, or choosing a list, ends it.
    await openFromSearch("seed-5");
    await search("weekly");
    expect(shownSubject()).toBe(null);
    await search("");
    expect(selectedRows()).toEqual(["seed-1"]);
    await openFromSearch("seed-5");
    await openFolder("inbox");
    expect(selectedRows()).toEqual(["seed-1"]);
    expect(shownSubject()).toBe(subjectOf("seed-1"));
  });
});
