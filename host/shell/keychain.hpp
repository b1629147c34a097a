#pragma once
// The system credential store, addressed by service and account. Linux: the Secret Service.
// The blocking calls are for worker threads (key custody); the main loop uses the *_async ones.

#include "host/core/result.hpp"

#include <functional>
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

    // The same operations for the main loop, which must never wait on the keychain (it may be
    // showing an unlock prompt): `done` is called exactly once, on the main loop's thread. By
    // default they answer at once from the calls above; the system keychain answers when the
    // service does, or with an error when it does not answer in time.
    using GetDone = std::function<void(Result<std::optional<std::string>>)>;
    using Done = std::function<void(Result<void>)>;
    virtual void get_async(const std::string& account, GetDone done) { done(get(account)); }
    virtual void set_async(const std::string& account, const std::string& value, Done done) {
        done(set(account, value));
    }
    virtual void remove_async(const std::string& account, Done done) { done(remove(account)); }
};

} // namespace korvane
