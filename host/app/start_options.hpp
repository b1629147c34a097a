#pragma once
// The program's command line: `--automation` (driven by the end-to-end tests through WebDriver)
// and, only together with it, `--api-base URL`, the cloud service to talk to instead of the
// built-in one, so that each test run can start its own service on a free port.

#include "host/core/identity.hpp"
#include "host/core/result.hpp"
#include "host/shell/shell.hpp"

#include <string>
#include <vector>

namespace korvane {

struct StartOptions {
    Automation automation = Automation::Off;
    // The cloud service's API base, without a trailing slash. The built-in address for users.
    std::string api_base = kApiBase;
};

// `arguments` without the program name. Other arguments are left to the toolkit and ignored
// here. Refuses `--api-base` without `--automation`, and any address that is not plain http(s)
// on this computer (127.0.0.0/8, ::1 or localhost).
Result<StartOptions> parse_start_arguments(const std::vector<std::string>& arguments);

} // namespace korvane
