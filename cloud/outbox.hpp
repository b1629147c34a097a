#pragma once
// Delivery of sign-in codes. There is no mail server: each message becomes one file in
// DATA/outbox/ (written whole, then renamed into place) and a line in the service log. The
// messages hold live codes, so only the service's own user may read them: the folder is 0700
// and every message 0600.

#include "cloud/service_log.hpp"
#include "host/core/result.hpp"

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace korvane::cloud {

// Creates the folder when missing and makes it 0700 (also when it existed).
Result<void> ensure_private_folder(const std::filesystem::path& folder);

class Outbox {
  public:
    Outbox(std::filesystem::path folder, const ServiceLog& log)
        : m_folder(std::move(folder)), m_log(log) {}

    // `message_id` keeps two messages to one address in the same second apart.
    Result<void> deliver_code(std::string_view email, std::string_view code,
                              std::int64_t lifetime_seconds, std::int64_t now,
                              std::int64_t message_id);
    // Removes the messages delivered before `oldest` (the time in their names, service time).
    void prune(std::int64_t oldest);

  private:
    std::filesystem::path m_folder;
    const ServiceLog& m_log;
};

} // namespace korvane::cloud
