/*
 * Declares the parsed command line and the parser that builds it, with the usage text that is
 * printed for --help and after a parse error.
 */
#pragma once
// The command line of korvane-cloud and the environment variables it reads.

#include "cloud/server.hpp"
#include "host/core/result.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvane::cloud {

// Inline constexpr gives one definition for every file that includes this header; the text
// describes the flags that parse_command_line accepts.
inline constexpr const char* usage_text =
    "Usage: korvane-cloud --port N --data DIR [--bind ADDR] [--host-name NAME]...\n"
    "                     [--upstream URL] [--upstream-model NAME]\n"
    "                     [--upstream-timeout SECONDS] [--threads N]\n"
    "       korvane-cloud --audit --data DIR\n"
    "\n"
    "Serves the Korvane cloud API under /api/v1 and the pages /pricing and /r/<code>.\n"
    "Sign-in codes go to DIR/outbox/ and to the log (DIR/korvane-cloud.log and stderr).\n"
    "\n"
    "  --port N               port to listen on (0: any free port, printed at start)\n"
    "  --data DIR             folder for the database, the log and the outbox\n"
    "  --bind ADDR            address to listen on (default 127.0.0.1)\n"
    "  --host-name NAME       a name clients reach the service by besides 127.0.0.1 and\n"
    "                         localhost, as sent in Host (repeatable); others are refused\n"
    "  --upstream URL         OpenAI-compatible server, e.g. http://127.0.0.1:8080/v1\n"
    "                         (or KORVANE_UPSTREAM_URL); without one an offline responder\n"
    "                         gives test answers\n"
    "  --upstream-model NAME  model to ask for (or KORVANE_UPSTREAM_MODEL)\n"
    "  --upstream-timeout S   seconds for the whole upstream call, 1 to 100 (default 90;\n"
    "                         the desktop app waits two minutes)\n"
    "  --threads N            workers for AI requests (default 64); balance, sign-in and\n"
    "                         the pages have 16 of their own\n"
    "  --audit                check that every wallet adds up (balance + open holds =\n"
    "                         welcome + grants - charges), print the totals and exit:\n"
    "                         0 when exact, 1 when not; safe while the service runs\n"
    "\n"
    "KORVANE_UPSTREAM_KEY, when set, is sent to the upstream as its bearer key.\n";

// The result of parsing. When help is set, nothing after that flag was checked. When audit is set,
// config holds the data folder, but config.port and config.upstream are left unset.
struct CommandLine {
    bool help = false;
    bool audit = false;
    ServiceConfig config;
};

// `environment` looks a variable up (std::getenv in the program, a table in tests).
using Environment = std::function<std::optional<std::string>(const char* name)>;

// Fails with a one-line message on the first bad or missing argument. --data is required in every
// mode except help, and --port is also required unless --audit is given.
Result<CommandLine> parse_command_line(const std::vector<std::string>& arguments,
                                       const Environment& environment);

} // namespace korvane::cloud
