/*
 * Dispatches one decoded page call by the command's RunsOn. A Main command runs inline and answers
 * at once. A Background command runs on a worker and answers through the main thread. A Deferred
 * command gets a reply that turns its JSON result into text whenever it calls it.
 */
#include "host/shell/command_route.hpp"

namespace korvane {
namespace {

Result<std::string> to_text(const Result<Json>& answer) {
    if (!answer)
        return fail(answer.error());
    // Indent -1 gives compact JSON, and the replace handler turns invalid UTF-8 into replacement
    // characters instead of throwing.
    return answer->dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace

void route_command(const CommandRegistry& registry, const Command& command, Args args,
                   WorkerPool& workers, MainThread& main_thread, TextAnswer answer) {
    switch (command.runs_on) {
    case RunsOn::Main:
        answer(registry.run_as_text(command, args));
        return;
    case RunsOn::Background:
        // The answer (holding WebKit objects) goes with the result to the main thread and ends
        // there.
        run_in_background<Result<std::string>>(
            workers, main_thread,
            [&registry, &command, args = std::move(args)] {
                // The lambda holds registry and command by reference, so both must outlive the
                // background run.
                return registry.run_as_text(command, args);
            },
            std::move(answer));
        return;
    case RunsOn::Deferred: {
        // reply holds its own copy of answer, so the deferred body may keep it and call it after
        // route_command returns.
        Reply reply = [answer](const Result<Json>& result) { answer(to_text(result)); };
        auto started = run_guarded(command.name, [&]() -> Result<Json> {
            command.deferred_body(args, reply);
            return Json();
        });
        // A body that fails before it can answer gets that failure through the same reply.
        if (!started)
            reply(started);
        return;
    }
    }
}

} // namespace korvane
