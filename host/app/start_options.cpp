#include "host/app/start_options.hpp"

#include "host/shell/scope.hpp"

#include <optional>
#include <string_view>

namespace korvane {

namespace {

constexpr std::string_view kApiBaseFlag = "--api-base";

// Printable ASCII without quotes, backslashes, query or fragment: the address goes into the
// page's bridge script and is the prefix of every request the HTTP plug-in allows.
bool plain_address_text(std::string_view url) {
    for (char c : url)
        if (c <= ' ' || c > '~' || c == '"' || c == '\'' || c == '\\' || c == '?' || c == '#')
            return false;
    return true;
}

Result<std::string> checked_api_base(std::string url) {
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    auto origin = plain_address_text(url) ? parse_origin(url) : std::nullopt;
    if (!origin || !is_loopback_host(origin->host))
        return fail("--api-base must be an http or https address on this computer (127.0.0.1, "
                    "[::1] or localhost), such as http://127.0.0.1:8787/api/v1.");
    return url;
}

} // namespace

Result<StartOptions> parse_start_arguments(const std::vector<std::string>& arguments) {
    StartOptions options;
    std::optional<std::string> api_base;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        if (argument == "--automation") {
            options.automation = Automation::On;
        } else if (argument == kApiBaseFlag) {
            if (i + 1 == arguments.size())
                return fail("--api-base needs an address.");
            api_base = arguments[++i];
        } else if (argument.substr(0, kApiBaseFlag.size() + 1) == "--api-base=") {
            api_base = std::string(argument.substr(kApiBaseFlag.size() + 1));
        }
    }
    if (!api_base)
        return options;
    if (options.automation != Automation::On)
        return fail("--api-base is only accepted together with --automation.");
    auto checked = checked_api_base(std::move(*api_base));
    if (!checked)
        return fail(checked.error());
    options.api_base = std::move(*checked);
    return options;
}

} // namespace korvane
