#pragma once
// The service log: one line per event, appended to DATA/korvane-cloud.log and, for events that an
// operator should see, echoed to standard error. Never given request bodies, tokens or keys.

#include "host/core/result.hpp"

#include <filesystem>
#include <string_view>

namespace korvane::cloud {

enum class Echo { FileOnly, FileAndStderr };

class ServiceLog {
  public:
    static Result<ServiceLog> open(const std::filesystem::path& file, Echo events);
    ServiceLog(ServiceLog&& other) noexcept;
    ServiceLog& operator=(ServiceLog&&) = delete;
    ServiceLog(const ServiceLog&) = delete;
    ~ServiceLog();

    // An event: sign-in code delivered, start-up, an upstream failure. Safe from any thread.
    void event(std::string_view text) const;
    // One handled request (method, path, status); file only, so a busy service stays quiet.
    void request(std::string_view text) const;

  private:
    ServiceLog(int fd, Echo events) : m_fd(fd), m_events(events) {}
    void write_line(std::string_view text, bool to_stderr) const;

    int m_fd = -1;
    Echo m_events = Echo::FileOnly;
};

} // namespace korvane::cloud
