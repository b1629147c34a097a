/*
 * Turns a ChatRequest into one POST to an OpenAI-compatible chat-completions server, and turns the
 * reply into a Completion or an ApiError. create checks and splits the configured URL once,
 * keeping the origin and a path ending in /chat/completions. complete builds the JSON body, opens
 * its own httplib client and runs a watchdog thread beside the blocking send; the watchdog stops
 * the client at the deadline or when the caller is gone. Afterwards each failure is sorted into
 * 502 (unavailable) or 504 (timed out), and only the first choice's message content, the model
 * name and the total token count are read from a good answer.
 */
#include "cloud/upstream.hpp"

#include <algorithm>
#include <condition_variable>
#include <httplib.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

namespace korvane::cloud {
namespace {

// 502 covers every failure not counted as a time-out: an answer over the size limit, a connection
// or read error, a status outside 2xx other than 503 and 504, and an answer without message
// content.
ApiError unavailable() {
    return api_error(502, "node_unavailable", "The AI node is unavailable right now.");
}

// 504 when the deadline passed (by the watchdog or the 9/10 rule below), or when the server
// answered 503 or 504.
ApiError timed_out() {
    return api_error(504, "node_timeout", "The AI node did not answer in time.");
}

// The client sends the answer language as a field; a chat-completions server only understands
// messages, so it becomes one system line after the client's own system messages.
nlohmann::json upstream_messages(const ChatRequest& request) {
    nlohmann::json messages = nlohmann::json::array();
    // With no language set this starts true and the messages are copied unchanged. Example:
    // [system, user] with "vi" becomes [system, system "Write the answer in Vietnamese.", user];
    // any other language gets the English line. Only one line is inserted, before the first
    // non-system message, so a list of system messages only gets none.
    bool language_added = request.language.empty();
    for (const auto& message : request.messages) {
        if (!language_added && message.role != "system") {
            messages.push_back(
                {{"role", "system"},
                 {"content", request.language == "vi" ? "Write the answer in Vietnamese."
                                                      : "Write the answer in English."}});
            language_added = true;
        }
        messages.push_back({{"role", message.role}, {"content", message.content}});
    }
    return messages;
}

} // namespace

Result<std::unique_ptr<UpstreamResponder>> UpstreamResponder::create(UpstreamConfig config,
                                                                     const ServiceLog& log) {
    const std::string& url = config.url;
    const auto scheme_end = url.find("://");
    const std::string scheme = scheme_end == std::string::npos ? "" : url.substr(0, scheme_end);
    if (scheme != "http" && scheme != "https")
        return fail("The upstream URL must start with http:// or https://.");
    // scheme_end + 3 skips "://", so the search starts inside the host.
    const auto path_start = url.find('/', scheme_end + 3);
    std::string origin = url.substr(0, path_start);
    std::string path = path_start == std::string::npos ? "" : url.substr(path_start);
    if (origin.size() <= scheme_end + 3 || origin.find_first_of("?#@ ") != std::string::npos)
        return fail("The upstream URL has no usable host.");
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    // An empty model becomes "default", so the body always names one.
    if (config.model.empty())
        config.model = "default";
    return std::make_unique<UpstreamResponder>(CheckedKey{}, std::move(config), std::move(origin),
                                               path + "/chat/completions", log);
}

UpstreamResponder::UpstreamResponder(CheckedKey, UpstreamConfig config, std::string origin,
                                     std::string path, const ServiceLog& log)
    : m_config(std::move(config)), m_origin(std::move(origin)), m_path(std::move(path)),
      m_log(log) {}

ApiResult<Completion> UpstreamResponder::complete(const ChatRequest& request,
                                                  std::int64_t max_answer_tokens,
                                                  const CallerGone& caller_gone) {
    // A model named by the request wins over the configured one; router_reason at the end reports
    // which was used.
    const std::string model = request.model.empty() ? m_config.model : request.model;
    const nlohmann::json body = {{"model", model},
                                 {"messages", upstream_messages(request)},
                                 {"max_tokens", max_answer_tokens},
                                 {"stream", false}};

    // One client per call: httplib clients are not safe to share between threads.
    httplib::Client client(m_origin);
    // httplib's time-outs count per read, so a server that sends a byte now and then would never
    // time out; a watchdog ends the call at the deadline instead (and as soon as the caller is
    // gone). Connecting holds the client's lock, so it gets a short limit of its own.
    const auto per_step = std::chrono::duration_cast<std::chrono::microseconds>(m_config.timeout);
    // Example: the 90,000 ms default gives per_step 90,000,000 µs and a 10 s connect limit; a 5 s
    // timeout keeps 5 s for connecting too.
    const auto connect_limit =
        std::min<std::chrono::microseconds>(per_step, std::chrono::seconds(10));
    // httplib takes whole seconds and the leftover microseconds apart: 10,000,000 µs becomes 10 s
    // and 0 µs.
    client.set_connection_timeout(connect_limit.count() / 1'000'000,
                                  connect_limit.count() % 1'000'000);
    client.set_read_timeout(per_step.count() / 1'000'000, per_step.count() % 1'000'000);
    client.set_write_timeout(per_step.count() / 1'000'000, per_step.count() % 1'000'000);

    httplib::Request call;
    call.method = "POST";
    call.path = m_path;
    // With an empty key no Authorization header is sent.
    if (!m_config.key.empty())
        call.set_header("Authorization", "Bearer " + m_config.key);
    call.set_header("Content-Type", "application/json");
    call.body = body.dump();
    std::string received;
    bool too_large = false;
    // Refuses the body before it arrives when Content-Length already exceeds the limit; an answer
    // without that header passes here and is capped by the content receiver below.
    call.response_handler = [&](const httplib::Response& head) {
        const auto length = head.get_header_value<std::uint64_t>("Content-Length");
        too_large = length > max_upstream_answer_bytes;
        return !too_large;
    };
    // Counts bytes as they arrive, so an answer that declares no length is still capped; returning
    // false aborts the transfer.
    call.content_receiver = [&](const char* data, std::size_t size, std::uint64_t, std::uint64_t) {
        if (received.size() + size > max_upstream_answer_bytes) {
            too_large = true;
            return false;
        }
        received.append(data, size);
        return true;
    };

    // steady_clock, so changes to the wall clock neither shorten nor stretch the deadline.
    const auto started = std::chrono::steady_clock::now();
    const auto deadline = started + m_config.timeout;
    std::mutex watch_mutex;
    std::condition_variable watch_wake;
    bool finished = false;
    bool out_of_time = false;
    bool caller_left = false;
    // The watchdog holds watch_mutex except while waiting and checks every 100 ms, so the call
    // ends at most about 100 ms after the deadline or after the caller leaves.
    std::thread watchdog([&] {
        std::unique_lock lock(watch_mutex);
        while (!finished) {
            if (std::chrono::steady_clock::now() >= deadline)
                out_of_time = true;
            else if (caller_gone && caller_gone())
                caller_left = true;
            if (out_of_time || caller_left)
                client.stop(); // repeated until the call returns: it may still be connecting
            watch_wake.wait_for(lock, std::chrono::milliseconds(100));
        }
    });
    // Blocks this thread; both handlers above run on it while the answer arrives.
    auto response = client.send(call);
    {
        // Setting finished under the lock and notifying wakes the watchdog at once instead of
        // after up to 100 ms; joining it before reading the flags means nothing writes them any
        // more.
        std::lock_guard lock(watch_mutex);
        finished = true;
    }
    watch_wake.notify_all();
    watchdog.join();

    // Logged: the outcome only. Upstream error bodies may quote the prompt, so they stay out.
    if (too_large) {
        m_log.event("upstream: answer longer than " + std::to_string(max_upstream_answer_bytes) +
                    " bytes");
        return unavailable();
    }
    // A reply that did come back still counts as failed once the watchdog fired, since stopping
    // the client may have cut its body.
    if (!response || out_of_time || caller_left) {
        const auto error = response ? httplib::Error::Success : response.error();
        // httplib reports a read that ran out of time as a plain read error; the clock tells.
        out_of_time = out_of_time || error == httplib::Error::ConnectionTimeout ||
                      std::chrono::steady_clock::now() - started >= m_config.timeout * 9 / 10;
        m_log.event("upstream: " + std::string(caller_left   ? "the caller left"
                                               : out_of_time ? "no whole answer in time"
                                                             : httplib::to_string(error)));
        return out_of_time ? timed_out() : unavailable();
    }
    if (response->status < 200 || response->status > 299) {
        m_log.event("upstream: status " + std::to_string(response->status));
        // 503 is how model servers say they are still loading; the client shows "warming up".
        return response->status == 503 || response->status == 504 ? timed_out() : unavailable();
    }

    // The third argument turns off exceptions: bad JSON gives a discarded value, which is not an
    // object, so it ends in the 502 below.
    const auto answer = nlohmann::json::parse(received, nullptr, false);
    const nlohmann::json* content = nullptr;
    if (answer.is_object()) {
        const auto choices = answer.find("choices");
        if (choices != answer.end() && choices->is_array() && !choices->empty() &&
            choices->front().is_object()) {
            const auto message = choices->front().find("message");
            if (message != choices->front().end() && message->is_object()) {
                const auto text = message->find("content");
                if (text != message->end() && text->is_string())
                    content = &*text;
            }
        }
    }
    if (content == nullptr) {
        m_log.event("upstream: answer without choices[0].message.content");
        return unavailable();
    }

    Completion completion;
    completion.content = content->get<std::string>();
    const auto named = answer.find("model");
    // The model the server reports is preferred; otherwise the one that was sent.
    completion.model =
        named != answer.end() && named->is_string() ? named->get<std::string>() : model;
    if (const auto usage = answer.find("usage"); usage != answer.end() && usage->is_object()) {
        const auto total = usage->find("total_tokens");
        // A negative total becomes 0; a missing or non-integer count leaves total_tokens as
        // Completion initialises it.
        if (total != usage->end() && (total->is_number_integer() || total->is_number_unsigned()))
            completion.total_tokens = std::max<std::int64_t>(total->get<std::int64_t>(), 0);
    }
    completion.router_reason = request.model.empty() ? "upstream: the service's default model"
                                                     : "upstream: the model the request named";
    return completion;
}

} // namespace korvane::cloud
