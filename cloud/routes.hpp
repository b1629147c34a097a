#pragma once
// The handlers of the contract's endpoints and the two pages.

#include "cloud/accounts.hpp"
#include "cloud/clock.hpp"
#include "cloud/inference.hpp"
#include "cloud/service_log.hpp"
#include "cloud/sign_in.hpp"
#include "cloud/wallet.hpp"

#include <httplib.h>

namespace korvane::cloud {

struct Services {
    Accounts& accounts;
    SignIn& sign_in;
    Wallet& wallet;
    Inference& inference;
    const ServiceLog& log;
    Clock clock;
    const char* responder_kind; // "offline" or "upstream", for /health
};

void register_routes(httplib::Server& server, Services& services);

} // namespace korvane::cloud
