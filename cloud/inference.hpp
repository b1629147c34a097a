#pragma once
// AI requests: the chat request the client sends, the responders that answer it (the built-in
// offline one, or an upstream model server) and the billing around an answer. Nothing of a
// request's content is written anywhere: it lives in memory for the length of the call.

#include "cloud/api_result.hpp"
#include "cloud/wallet.hpp"

#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::cloud {

struct ChatMessage {
    std::string role; // "system", "user" or "assistant"
    std::string content;
};

struct ChatRequest {
    std::vector<ChatMessage> messages;
    std::string language; // "en", "vi", or empty when the client sent none
    std::string model;    // empty: the service chooses
};

// 400 for anything but {"messages": [{role, content}, ...], "language"?, "model"?}.
ApiResult<ChatRequest> parse_chat_request(const nlohmann::json& body);

// About four characters (code points) per token, rounded up: the figure the client estimates
// with, so its pre-send estimate and the charge agree for offline answers.
std::int64_t estimate_tokens(std::string_view text);
std::int64_t estimate_prompt_tokens(const ChatRequest& request);

struct Completion {
    std::string content;
    std::string model;
    std::int64_t total_tokens = 0; // as the model counted them; 0 when it did not say
    std::string router_reason;
};

// True once the client that asked has gone away (nobody will read the answer).
using CallerGone = std::function<bool()>;

class Responder {
  public:
    virtual ~Responder() = default;
    // Answers within `max_answer_tokens`. Failures are 502 (unavailable) or 504 (timed out); a
    // responder may give up early once `caller_gone` says so. Thread-safe: called from many
    // request threads at once.
    virtual ApiResult<Completion> complete(const ChatRequest& request,
                                           std::int64_t max_answer_tokens,
                                           const CallerGone& caller_gone) = 0;
};

// Answers without any model: a fixed, deterministic text that says it is an offline test
// answer and quotes the start of the question, so every cloud feature works with no network.
class OfflineResponder : public Responder {
  public:
    static constexpr std::string_view model_name = "korvane-offline";
    ApiResult<Completion> complete(const ChatRequest& request, std::int64_t max_answer_tokens,
                                   const CallerGone& caller_gone) override;
};

struct InferenceReply {
    Completion completion;
    std::int64_t prompt_tokens = 0;
    std::int64_t charged = 0;
    std::int64_t balance = 0;
};

class Inference {
  public:
    // The longest answer a request may cost; the hold covers the prompt plus this.
    static constexpr std::int64_t max_answer_tokens = 1024;
    // A request is refused (402) unless the balance covers the prompt plus this much answer.
    static constexpr std::int64_t min_answer_tokens = 16;

    Inference(Wallet& wallet, Responder& responder) : m_wallet(wallet), m_responder(responder) {}

    // Holds tokens for the request, asks the responder, then charges what the answer used, at
    // most the hold. A client gone before the answer is ready is charged nothing (499).
    ApiResult<InferenceReply> answer(std::string_view account_id, const ChatRequest& request,
                                     const CallerGone& caller_gone = {});

  private:
    Wallet& m_wallet;
    Responder& m_responder;
};

// The reply as the client reads it: message.content, usage.total_tokens, model, balance,
// router_reason.
nlohmann::json reply_json(const InferenceReply& reply);

} // namespace korvane::cloud
