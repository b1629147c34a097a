// A conversation written out as a Markdown file.

import { REF_MARKER } from "./threadList";
import type { ChatThread } from "./types";

export interface ExportLabels {
  you: string;
  assistant: string;
  attached: string;
  noText: string;
  noContent: string;
}

export function conversationMarkdown(thread: ChatThread, labels: ExportLabels): string {
  const lines: string[] = [`# ${thread.title}`, ""];
  for (const message of thread.messages) {
    if (message.role === "u") {
      lines.push(`**${labels.you}** · ${message.time}`, "", message.text.trim() || labels.noText);
      if (message.refs.length > 0) lines.push("", `${labels.attached} ${message.refs.join(", ")}`);
    } else {
      if (message.generating) continue;
      const body = message.text.replace(REF_MARKER, "`$1`").trim();
      lines.push(`**${labels.assistant}** · ${message.modelName} · ${message.time}`, "", body || labels.noContent);
      if (message.cost) lines.push("", `> ${message.cost}`);
    }
    lines.push("", "---", "");
  }
  return lines.join("\n").replace(/\n+---\n+$/, "") + "\n";
}

/** "chat-" + the title as a lower-case ASCII slug + ".md"; "chat-conversation.md" when nothing is left. */
export function exportFileName(title: string): string {
  const slug = title
    .trim()
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, "-")
    .replace(/^-+|-+$/g, "");
  return `chat-${slug || "conversation"}.md`;
}
