import { lazyView } from "../../shell/lazyView";
import type { ModuleDescriptor } from "../../shell/moduleTypes";
import { chatDictionary } from "./dictionary";
import { conversationSearch } from "./model/searchSource";

export const chatModule: ModuleDescriptor = {
  id: "chat",
  label: "AI Chat",
  group: "dock",
  icon: "chat",
  component: lazyView(() => import("./ChatView").then((view) => view.ChatView)),
  dictionary: chatDictionary,
  enabledByDefault: true,
  catalog: {
    nameKey: "apps.chat.name",
    descKey: "apps.chat.desc",
    category: "nangsuat",
    tile: "#21c06a",
    estTokens: 320,
    unitKey: "apps.tok.msg",
    searchWords: "ai chat assistant private data",
  },
  search: [conversationSearch],
  commands: [{ id: "chat.new", labelKey: "chat.command.new", label: "New chat", action: "new", icon: "plus", words: "new chat conversation ask ai" }],
};
