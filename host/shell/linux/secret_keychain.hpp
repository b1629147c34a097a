#pragma once
// The keychain on the Secret Service (libsecret): one stored password per account, found by the
// attributes service and account, in the default collection.

#include "host/shell/keychain.hpp"

#include <chrono>
#include <string>

namespace korvane {

// The sentence of an asynchronous call the service did not answer in time.
inline constexpr const char* kKeychainSilent = "The system keychain did not answer.";

// The blocking calls talk to the Secret Service synchronously and keep nothing. Without a
// session bus or a Secret Service every call fails at once with the library's message. The
// asynchronous calls give up after `answer_within` (an unlock prompt left open, a service that
// hangs) with kKeychainSilent.
class SecretKeychain final : public Keychain {
  public:
    static constexpr std::chrono::milliseconds kAnswerWithin{60'000};

    explicit SecretKeychain(std::chrono::milliseconds answer_within = kAnswerWithin);

    Result<std::optional<std::string>> get(const std::string& account) override;
    Result<void> set(const std::string& account, const std::string& value) override;
    Result<void> remove(const std::string& account) override;

    void get_async(const std::string& account, GetDone done) override;
    void set_async(const std::string& account, const std::string& value, Done done) override;
    void remove_async(const std::string& account, Done done) override;

  private:
    std::chrono::milliseconds m_answer_within;
};

} // namespace korvane
