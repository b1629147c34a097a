import type { Dictionary, Translation } from "../shell/dictionaryTypes";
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
};

export type AiTextKey = keyof typeof en;

export const aiDictionary: Dictionary<typeof en> = { en, vi };
