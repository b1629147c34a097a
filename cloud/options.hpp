#pragma once
// The command line of korvane-cloud and the environment variables it reads.

#include "cloud/server.hpp"
#include "host/core/result.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvane::cloud {

inline constexpr const char* usage_text =
    "Usage: korvane-cloud --port N --data DIR [--bind ADDR] [--upstream URL]\n"
    "                     [--upstream-model NAME] [--upstream-timeout SECONDS] [--threads N]\n"
    "\n"
    "Serves the Korvane cloud API under /api/v1 and the pages /pricing and /r/<code>.\n"
    "Sign-in codes go to DIR/outbox/ and to the log (DIR/korvane-cloud.log and stderr).\n"
    "\n"
    "  --port N               port to listen on (0: any free port, printed at start)\n"
    "  --data DIR             folder for the database, the log and the outbox\n"
    "  --bind ADDR            address to listen on (default 127.0.0.1)\n"
    "  --upstream URL         OpenAI-compatible server, e.g. http://127.0.0.1:8080/v1\n"
    "                         (or KORVANE_UPSTREAM_URL); without one an offline responder\n"
    "                         gives test answers\n"
    "  --upstream-model NAME  model to ask for (or KORVANE_UPSTREAM_MODEL)\n"
    "  --upstream-timeout S   seconds to wait for an answer (default 120)\n"
    "  --threads N            connection worker threads (default 64)\n"
    "\n"
    "KORVANE_UPSTREAM_KEY, when set, is sent to the upstream as its bearer key.\n";

struct CommandLine {
    bool help = false;
    ServiceConfig config;
};

// `environment` looks a variable up (std::getenv in the program, a table in tests).
using Environment = std::function<std::optional<std::string>(const char* name)>;

Result<CommandLine> parse_command_line(const std::vector<std::string>& arguments,
                                       const Environment& environment);

} // namespace korvane::cloud
