import type { Dictionary, Locale, Translation } from "../shell/dictionaryTypes";
import type { TextValues, ViewText } from "../shell/viewText";
import { BURST_MESSAGES } from "./burstError";

// The English texts are the request client's own words, so a view shows the same sentence
// whether it reads it from the error or from here.
const en = {
  "ai.error.signIn": BURST_MESSAGES.signInRequired,
  "ai.error.sessionExpired": BURST_MESSAGES.sessionExpired,
  "ai.error.noTokens": BURST_MESSAGES.insufficientBalance,
  "ai.error.nodeUnavailable": BURST_MESSAGES.nodeUnavailable,
  "ai.error.nodeTimeout": BURST_MESSAGES.nodeTimeout,
  "ai.error.offline": BURST_MESSAGES.unreachable,
  "ai.error.unknown": "Unknown error.",
  "ai.cost": "Used ~{n} tokens · cloud · zero-retention",
  "ai.notSent": "Not sent: the request was cancelled in its preview.",
  "ai.preview.title": "Show me what will be sent",
  "ai.preview.intro": "This request carries workspace documents. Nothing leaves this computer until you press Send.",
  "ai.preview.estimate": "Estimate: ~{n} tokens",
  "ai.preview.balanceAfter": "Balance after: ~{n} tokens",
  "ai.preview.masked": "{n} personal details hidden",
  "ai.preview.send": "Send",
  "ai.preview.cancel": "Cancel",
  "ai.payload.system": "System line",
  "ai.payload.history": "Earlier message",
  "ai.payload.context": "Context",
  "ai.payload.question": "Question",
  "ai.payload.chars": "{n} characters",
} as const;

const vi: Translation<typeof en> = {
  "ai.error.signIn": "Đăng nhập để dùng AI.",
  "ai.error.sessionExpired": "Phiên đăng nhập đã hết hạn — hãy đăng nhập lại.",
  "ai.error.noTokens": "Đã hết token — hãy mua thêm token hoặc nhận token miễn phí hôm nay.",
  "ai.error.nodeUnavailable": "Nút AI hiện không sẵn sàng — vui lòng thử lại.",
  "ai.error.nodeTimeout": "Nút AI đang khởi động — vui lòng thử lại sau giây lát.",
  "ai.error.offline": "Không kết nối được dịch vụ AI — hãy kiểm tra kết nối rồi thử lại.",
  "ai.error.unknown": "Lỗi không xác định.",
  "ai.cost": "Đã dùng ~{n} token · đám mây · không lưu giữ",
  "ai.notSent": "Chưa gửi: yêu cầu đã bị hủy ở bước xem trước.",
  "ai.preview.title": "Xem trước nội dung sẽ gửi",
  "ai.preview.intro": "Yêu cầu này kèm tài liệu trong Workspace. Không có gì rời khỏi máy tính cho đến khi bạn nhấn Gửi.",
  "ai.preview.estimate": "Ước tính: ~{n} token",
  "ai.preview.balanceAfter": "Số dư sau khi gửi: ~{n} token",
  "ai.preview.masked": "Đã ẩn {n} thông tin cá nhân",
  "ai.preview.send": "Gửi",
  "ai.preview.cancel": "Hủy",
  "ai.payload.system": "Dòng hệ thống",
  "ai.payload.history": "Tin nhắn trước",
  "ai.payload.context": "Ngữ cảnh",
  "ai.payload.question": "Câu hỏi",
  "ai.payload.chars": "{n} ký tự",
};

export type AiTextKey = keyof typeof en;

export const aiDictionary: Dictionary<typeof en> = { en, vi };

export type AiText = ViewText<AiTextKey>;

/** The request client's texts in `locale`, {placeholders} replaced literally. */
export function aiTextIn(locale: Locale): AiText {
  return (key: AiTextKey, values?: TextValues) => {
    let text: string = aiDictionary[locale][key] ?? aiDictionary.en[key];
    for (const [name, value] of Object.entries(values ?? {})) text = text.split(`{${name}}`).join(String(value));
    return text;
  };
}
