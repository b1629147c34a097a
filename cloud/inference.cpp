/*
 * Checks a chat request taken from its JSON body, estimates token counts from UTF-8 code points,
 * answers with the built-in offline responder or any other Responder, and wraps the answer in
 * billing. Inference::answer holds tokens in the wallet before the responder runs. It then
 * releases the hold on failure or when the client has left, or settles the used count against the
 * hold. reply_json turns the settled reply into the usage figures the client reads. The UTF-8
 * helpers work on raw bytes and count each byte that is not a continuation byte as one code point.
 */
#include "cloud/inference.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace korvane::cloud {
namespace {

// Limits checked by parse_chat_request: the number of messages per request and the byte length of
// the model name.
constexpr std::size_t max_messages = 1000;
constexpr std::size_t max_model_name = 128;

ApiError bad_request(std::string message) {
    return api_error(400, "invalid_request", std::move(message));
}

// In UTF-8 a continuation byte has the form 10xxxxxx; masking with 0xc0 keeps its two high bits so
// they can be compared with 0x80.
bool is_continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

// Only lead bytes are counted, so a two-byte "é" counts once and each ASCII byte counts once.
std::size_t code_points(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !is_continuation(c); }));
}

// At most `limit` code points of `text`, cut on a character boundary.
std::string_view first_code_points(std::string_view text, std::size_t limit) {
    // Each step takes one lead byte and then every continuation byte after it, so a cut never
    // leaves half a character. Example: a limit of 2 on "aéb" ends at byte 3, after "aé".
    std::size_t end = 0;
    for (std::size_t points = 0; end < text.size() && points < limit; ++points) {
        ++end;
        while (end < text.size() && is_continuation(text[end]))
            ++end;
    }
    return text.substr(0, end);
}

// Line breaks and tabs become spaces, so the quoted question stays on one line of the answer.
std::string one_line(std::string_view text) {
    std::string out;
    for (char c : text)
        out.push_back(c == '\n' || c == '\r' || c == '\t' ? ' ' : c);
    return out;
}

} // namespace

ApiResult<ChatRequest> parse_chat_request(const nlohmann::json& body) {
    if (!body.is_object())
        return bad_request("The request body must be a JSON object.");
    const auto messages = body.find("messages");
    // A missing key, a value that is not an array and an empty array all give the same 400.
    if (messages == body.end() || !messages->is_array() || messages->empty())
        return bad_request("\"messages\" must be a non-empty list.");
    if (messages->size() > max_messages)
        return bad_request("Too many messages in one request.");

    ChatRequest request;
    request.messages.reserve(messages->size());
    // The first bad message stops the parse, and no partly built request is returned.
    for (const auto& message : *messages) {
        if (!message.is_object())
            return bad_request("Each message must be an object with \"role\" and \"content\".");
        const auto role = message.find("role");
        const auto content = message.find("content");
        // Roles are compared case-sensitively, so "User" is refused.
        if (role == message.end() || !role->is_string() ||
            (*role != "system" && *role != "user" && *role != "assistant"))
            return bad_request("A message's \"role\" must be \"system\", \"user\" or "
                               "\"assistant\".");
        if (content == message.end() || !content->is_string())
            return bad_request("A message's \"content\" must be text.");
        request.messages.push_back({role->get<std::string>(), content->get<std::string>()});
    }

    // An absent or null language leaves the field empty; any other value must be exactly "en" or
    // "vi".
    if (const auto language = body.find("language");
        language != body.end() && !language->is_null()) {
        if (!language->is_string() || (*language != "en" && *language != "vi"))
            return bad_request("\"language\" must be \"en\" or \"vi\".");
        request.language = language->get<std::string>();
    }
    if (const auto model = body.find("model"); model != body.end() && !model->is_null()) {
        // The 128 limit counts bytes of the name. An empty string is accepted and leaves the model
        // field empty.
        if (!model->is_string() || model->get_ref<const std::string&>().size() > max_model_name)
            return bad_request("\"model\" must be a model name.");
        request.model = model->get<std::string>();
    }
    return request;
}

std::int64_t estimate_tokens(std::string_view text) {
    // Rounds up: 1 to 4 code points cost 1 token, 5 cost 2, and empty text costs 0.
    return static_cast<std::int64_t>((code_points(text) + 3) / 4);
}

std::int64_t estimate_prompt_tokens(const ChatRequest& request) {
    std::int64_t total = 0;
    for (const auto& message : request.messages)
        total += estimate_tokens(message.content);
    // Never less than 1, even when every message is empty.
    return std::max<std::int64_t>(total, 1);
}

ApiResult<Completion> OfflineResponder::complete(const ChatRequest& request,
                                                 std::int64_t max_answer_tokens,
                                                 const CallerGone&) {
    // The question is the last user message. If there is none it stays empty, and so does the
    // quote.
    std::string_view question;
    for (auto it = request.messages.rbegin(); it != request.messages.rend(); ++it) {
        if (it->role == "user") {
            question = it->content;
            break;
        }
    }
    const std::string quote = one_line(first_code_points(question, 160));
    // The ellipsis is added only when the question had more than 160 code points.
    const bool cut = code_points(question) > 160;
    std::string answer;
    if (request.language == "vi") {
        answer = "Offline test answer (câu trả lời thử ngoại tuyến): máy chủ korvane-cloud này "
                 "chưa kết nối mô hình AI nào, nên chỉ nhắc lại yêu cầu của bạn. Bạn đã hỏi: \"" +
                 quote + (cut ? "…" : "") + "\" (" + std::to_string(request.messages.size()) +
                 " tin nhắn).";
    } else {
        answer = "Offline test answer: this korvane-cloud has no AI model connected, so it only "
                 "repeats your request. You asked: \"" +
                 quote + (cut ? "…" : "") + "\" (" + std::to_string(request.messages.size()) +
                 " messages).";
    }
    // Like a real model, stop where the token allowance ends.
    const auto allowed = static_cast<std::size_t>(std::max<std::int64_t>(max_answer_tokens, 0)) * 4;
    // Example: an allowance of 10 tokens keeps the first 40 code points, and an allowance of zero
    // or less empties the answer.
    answer = std::string(first_code_points(answer, allowed));

    Completion completion;
    // The total uses the same four-code-point rule as the hold, applied to the answer after it was
    // cut.
    completion.total_tokens = estimate_prompt_tokens(request) + estimate_tokens(answer);
    completion.content = std::move(answer);
    completion.model = std::string(model_name);
    completion.router_reason = "offline: no upstream model is configured";
    return completion;
}

ApiResult<InferenceReply> Inference::answer(std::string_view account_id, const ChatRequest& request,
                                            const CallerGone& caller_gone) {
    // The two bounds given to the wallet are the prompt plus min_answer_tokens and the prompt plus
    // max_answer_tokens. When the wallet refuses, its error is returned and the responder never
    // runs.
    const std::int64_t prompt_tokens = estimate_prompt_tokens(request);
    auto held = m_wallet.hold(account_id, prompt_tokens + min_answer_tokens,
                              prompt_tokens + max_answer_tokens);
    if (!held)
        return held.error();

    // An empty probe is replaced by one that always answers false, so the code below can call it
    // without a check.
    const CallerGone gone = caller_gone ? caller_gone : [] { return false; };
    // The responder's allowance is what the granted hold leaves after the prompt estimate.
    auto completion = m_responder.complete(request, held->amount - prompt_tokens, gone);
    // The probe is asked again after the call. Even a finished answer is dropped and its hold
    // released when the client has left, so that client pays nothing.
    if (!completion || gone()) {
        m_wallet.release(account_id, *held);
        // When the client has left, 499 is returned even if the responder also failed.
        if (gone())
            return api_error(499, "client_closed", "The client left before the answer was ready.");
        return completion.error();
    }
    // A model that reports no usage is charged the estimate of what went in and came out. The
    // charge never passes the hold: the request allowed no more.
    std::int64_t used = completion->total_tokens;
    // Example: a responder that reports 0 for a 40-token prompt and a 12-token answer is charged
    // 52.
    if (used <= 0)
        used = prompt_tokens + estimate_tokens(completion->content);
    const Settlement settlement = m_wallet.settle(account_id, *held, used);
    // The reply carries the settlement's charged amount and balance, not the raw used count.
    return InferenceReply{std::move(completion).value(), prompt_tokens, settlement.charged,
                          settlement.balance};
}

nlohmann::json reply_json(const InferenceReply& reply) {
    // Completion tokens are what the charge leaves after the prompt, never negative. Because the
    // prompt figure is capped at the charge, the two add up to total_tokens. Example: a charge of
    // 50 for an 80-token prompt reports prompt 50, completion 0, total 50.
    const std::int64_t completion_tokens =
        std::max<std::int64_t>(reply.charged - reply.prompt_tokens, 0);
    return {
        {"message", {{"role", "assistant"}, {"content", reply.completion.content}}},
        {"usage",
         {{"prompt_tokens", std::min(reply.prompt_tokens, reply.charged)},
          {"completion_tokens", completion_tokens},
          {"total_tokens", reply.charged}}},
        {"model", reply.completion.model},
        {"balance", reply.balance},
        {"router_reason", reply.completion.router_reason},
    };
}

} // namespace korvane::cloud
