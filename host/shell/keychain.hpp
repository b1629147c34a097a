#pragma once
// The system credential store, addressed by service and account. Linux: the Secret Service.

#include "host/core/result.hpp"

#include <optional>
#include <string>

namespace korvane {

inline constexpr const char* kKeychainService = "com.brelinq.korvane";

class Keychain {
  public:
    virtual ~Keychain() = default;
    // A missing entry is not an error: get answers nullopt, remove succeeds.
    virtual Result<std::optional<std::string>> get(const std::string& account) = 0;
    virtual Result<void> set(const std::string& account, const std::string& value) = 0;
    virtual Result<void> remove(const std::string& account) = 0;
};

} // namespace korvane
