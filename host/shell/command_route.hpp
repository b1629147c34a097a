#pragma once
// Where a call from the page runs: on the main thread, on one of the bridge's workers, or started
// on the main thread to answer later (dialogs, network requests, keychain look-ups).

#include "host/core/command_registry.hpp"
#include "host/core/worker_pool.hpp"
#include "host/shell/main_thread.hpp"

#include <functional>
#include <string>

namespace korvane {

// Receives the answer as JSON text, always on the main thread.
using TextAnswer = std::function<void(const Result<std::string>&)>;

// Runs a decoded call of `command` as its RunsOn says. Main thread. A Main command answers before
// this returns; a Background one holds a worker of `workers` while its body runs and answers
// through `main_thread`; a Deferred one answers whenever its body calls its reply, which must be
// on the main thread. No exception escapes.
void route_command(const CommandRegistry& registry, const Command& command, Args args,
                   WorkerPool& workers, MainThread& main_thread, TextAnswer answer);

} // namespace korvane
