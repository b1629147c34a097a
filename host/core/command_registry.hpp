#pragma once
// The host's command table. Every command and plug-in operation the page may call is registered
// here with its argument list; arguments are checked against that list before any body runs, so a
// missing or mistyped argument never reaches a command.

#include "host/core/json.hpp"
#include "host/core/result.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

enum class ArgType { Text, Boolean, UnsignedInteger, TextArray, Object, Any };
enum class Required { Yes, No };

struct ArgSpec {
    std::string key;
    ArgType type;
    Required required = Required::Yes;
};

// Where a command's body runs. Main: on the event-loop thread, answered when it returns.
// Background: on a worker; the body must touch no GTK state. Deferred: on the event-loop
// thread, answering later through its reply (dialogs, network requests).
enum class RunsOn { Main, Background, Deferred };

// Decoded, already-validated arguments of one call.
class Args {
  public:
    Args(std::string command, Json object)
        : m_command(std::move(command)), m_object(std::move(object)) {}

    const std::string& command() const { return m_command; }
    const std::string& text(const std::string& key) const;
    std::optional<std::string> optional_text(const std::string& key) const;
    bool boolean(const std::string& key, bool fallback) const;
    std::optional<std::uint64_t> unsigned_integer(const std::string& key) const;
    std::vector<std::string> text_array(const std::string& key) const;
    const Json& json(const std::string& key) const;
    bool has(const std::string& key) const;

  private:
    std::string m_command;
    Json m_object;
};

using Reply = std::function<void(Result<Json>)>;
using SyncBody = std::function<Result<Json>(const Args&)>;
// For large answers (folder listings): the body writes the JSON text itself, so no document of
// a hundred thousand objects is built only to be printed.
using TextBody = std::function<Result<std::string>(const Args&)>;
using DeferredBody = std::function<void(const Args&, Reply)>;

struct Command {
    std::string name;
    RunsOn runs_on;
    std::vector<ArgSpec> args;
    SyncBody sync_body;         // Main and Background
    DeferredBody deferred_body; // Deferred
    TextBody text_body;         // Main or Background, instead of sync_body
};

class CommandRegistry {
  public:
    // Registers a command that answers when its body returns (Main or Background).
    void add(std::string name, RunsOn runs_on, std::vector<ArgSpec> args, SyncBody body);
    // Registers a command whose body answers with JSON text (Main or Background).
    void add_text(std::string name, RunsOn runs_on, std::vector<ArgSpec> args, TextBody body);
    // Registers a main-thread command that answers later through its reply.
    void add_deferred(std::string name, std::vector<ArgSpec> args, DeferredBody body);

    const Command* find(const std::string& name) const;
    std::vector<std::string> names() const;

    // Checks the call against the command's argument list: the sentence names the command and
    // the key. `args` is what the page sent: an object, or null for none.
    Result<Args> decode(const Command& command, Json args) const;

    // Finds, decodes and runs a Main or Background command on the calling thread. Unknown
    // names and Deferred commands are refused with a sentence; no exception escapes.
    Result<Json> call(const std::string& name, Json args) const;

    // Runs a decoded Main or Background command on the calling thread and answers with its
    // result as JSON text. No exception escapes.
    Result<std::string> run_as_text(const Command& command, const Args& args) const;

    // For closing the program: a step that ends what the registered commands still have under
    // way (network requests, worker threads), so that nothing answers or blocks once the window
    // is gone. Steps run in the order they were added.
    void add_closing_step(std::function<void()> step);
    // Runs the closing steps, once; later calls do nothing. Main thread, after the window has
    // gone and before the bridge joins its workers.
    void close();

  private:
    std::map<std::string, Command, std::less<>> m_commands;
    std::vector<std::function<void()>> m_closing_steps;
};

std::string unknown_command_message(const std::string& name);

// Runs `body`, turning any exception that escapes it into an error sentence, so that nothing
// is thrown across a GLib callback or the bridge.
Result<Json> run_guarded(const std::string& name, const std::function<Result<Json>()>& body);

} // namespace korvane
