#pragma once
// The keychain on the Secret Service (libsecret): one stored password per account, found by the
// attributes service and account, in the default collection.

#include "host/shell/keychain.hpp"

namespace korvane {

// Each call talks to the Secret Service synchronously and keeps nothing. Without a session bus
// or a Secret Service every call fails at once with the library's message.
class SecretKeychain final : public Keychain {
  public:
    Result<std::optional<std::string>> get(const std::string& account) override;
    Result<void> set(const std::string& account, const std::string& value) override;
    Result<void> remove(const std::string& account) override;
};

} // namespace korvane
