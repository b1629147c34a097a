#pragma once
// Answers AI requests through an OpenAI-compatible model server: POST {url}/chat/completions.
// Its failures become 502 (unavailable) and its time-outs 504 (still starting or overloaded).
// One deadline covers the whole call (connecting, sending, every byte of the answer), and the
// answer may be at most max_upstream_answer_bytes long.

#include "cloud/inference.hpp"
#include "cloud/service_log.hpp"
#include "host/core/result.hpp"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace korvane::cloud {

struct UpstreamConfig {
    std::string url;   // "http(s)://host[:port][/base/path]", e.g. http://127.0.0.1:8080/v1
    std::string key;   // bearer key, may be empty; never logged
    std::string model; // used when a request names none
    // The whole call. Kept below the desktop app's own two-minute limit, so the app hears the
    // service's 504 rather than giving up first.
    std::chrono::milliseconds timeout{90'000};
};

inline constexpr std::chrono::seconds longest_upstream_timeout{100};
// Far above any answer of at most 1,024 tokens, with the model server's JSON around it.
inline constexpr std::size_t max_upstream_answer_bytes = 1024 * 1024;

class UpstreamResponder : public Responder {
  public:
    static Result<std::unique_ptr<UpstreamResponder>> create(UpstreamConfig config,
                                                             const ServiceLog& log);

    ApiResult<Completion> complete(const ChatRequest& request, std::int64_t max_answer_tokens,
                                   const CallerGone& caller_gone) override;

    // Only open() can make the key, so every responder has a checked URL.
    class CheckedKey {
        friend class UpstreamResponder;
        CheckedKey() = default;
    };
    UpstreamResponder(CheckedKey, UpstreamConfig config, std::string origin, std::string path,
                      const ServiceLog& log);

  private:
    UpstreamConfig m_config;
    std::string m_origin; // scheme://host:port
    std::string m_path;   // base path + "/chat/completions"
    const ServiceLog& m_log;
};

} // namespace korvane::cloud
