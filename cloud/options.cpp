/*
 * Turns the program's arguments and a lookup of environment variables into a CommandLine, or into
 * the first error message met. Arguments are read left to right as flag and value pairs, except
 * --help, -h and --audit, which stand alone. The checks that need the whole line run after the
 * loop. Upstream settings start from the environment, are replaced by flags, and an upstream is
 * configured only when its URL ends up non-empty.
 */
#include "cloud/options.hpp"

#include <charconv>

namespace korvane::cloud {
namespace {

// Accepts only a whole decimal number in [low, high]. "8080" gives 8080, while "80x" (text left
// over), "", a value too large for long (from_chars error) and "-1" with low 0 all give nullopt.
std::optional<long> parse_number(const std::string& text, long low, long high) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

} // namespace

Result<CommandLine> parse_command_line(const std::vector<std::string>& arguments,
                                       const Environment& environment) {
    CommandLine line;
    ServiceConfig& config = line.config;
    std::optional<int> port;
    // Read before the loop so that --upstream and --upstream-model, if given, replace them.
    std::string upstream_url = environment("KORVANE_UPSTREAM_URL").value_or("");
    std::string upstream_model = environment("KORVANE_UPSTREAM_MODEL").value_or("");
    std::chrono::milliseconds upstream_timeout = UpstreamConfig{}.timeout;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& flag = arguments[i];
        // Returns at once, so arguments after it are never checked; an error in an earlier flag
        // still returns first.
        if (flag == "--help" || flag == "-h") {
            line.help = true;
            return line;
        }
        if (flag == "--audit") {
            line.audit = true;
            continue;
        }
        // A flag in last place has no value: "--port" alone reports that it needs one, while "-x"
        // is called unknown.
        if (i + 1 >= arguments.size())
            return fail(flag.rfind("--", 0) == 0 ? flag + " needs a value."
                                                 : "Unknown argument: " + flag);
        const std::string& value = arguments[++i];
        if (flag == "--port") {
            const auto number = parse_number(value, 0, 65535);
            if (!number)
                return fail("--port must be a number from 0 to 65535.");
            port = static_cast<int>(*number);
        } else if (flag == "--data") {
            config.data_dir = value;
        } else if (flag == "--bind") {
            config.bind_address = value;
        } else if (flag == "--host-name") {
            if (value.empty() || value.find_first_of(" /\t") != std::string::npos)
                return fail("--host-name must be a host name, optionally with a port.");
            config.host_names.push_back(value);
        } else if (flag == "--upstream") {
            upstream_url = value;
        } else if (flag == "--upstream-model") {
            upstream_model = value;
        } else if (flag == "--upstream-timeout") {
            const auto seconds = parse_number(value, 1, longest_upstream_timeout.count());
            if (!seconds)
                return fail("--upstream-timeout must be a number of seconds from 1 to " +
                            std::to_string(longest_upstream_timeout.count()) +
                            " (the desktop app waits two minutes).");
            upstream_timeout = std::chrono::seconds(*seconds);
        } else if (flag == "--threads") {
            const auto threads = parse_number(value, 4, 1024);
            if (!threads)
                return fail("--threads must be a number from 4 to 1024.");
            config.threads = static_cast<std::size_t>(*threads);
        } else {
            return fail("Unknown argument: " + flag);
        }
    }
    if (config.data_dir.empty())
        return fail("--data is required.");
    // An audit only reads the database, so it needs no port and its config gets no upstream.
    if (line.audit)
        return line;
    if (!port)
        return fail("--port is required.");
    config.port = *port;
    // The key comes only from the environment; an empty --upstream value leaves the upstream unset
    // even when KORVANE_UPSTREAM_URL is set.
    if (!upstream_url.empty())
        config.upstream =
            UpstreamConfig{upstream_url, environment("KORVANE_UPSTREAM_KEY").value_or(""),
                           upstream_model, upstream_timeout};
    return line;
}

} // namespace korvane::cloud
