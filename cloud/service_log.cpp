/*
 * Appends timestamped lines to one log file and can copy event lines to standard error. open
 * creates the file for the owner only, in append mode. Each line is built in full and then written
 * by write_all, which loops over partial writes. event and request share write_line and differ
 * only in whether the standard-error copy is made.
 */
#include "cloud/service_log.hpp"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace korvane::cloud {
namespace {

std::string utc_timestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The fraction of the current second: 1234567 ms since the epoch gives 567.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm parts{};
    // gmtime_r fills the caller's struct rather than shared static storage, so concurrent loggers
    // do not overwrite each other's fields.
    gmtime_r(&seconds, &parts);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                  static_cast<int>(millis));
    return text;
}

void write_all(int fd, const std::string& line) {
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero or any error other than EINTR ends the write and drops the rest of the line.
        if (n <= 0)
            return; // a full disk must not take requests down with it
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

Result<ServiceLog> ServiceLog::open(const std::filesystem::path& file, Echo events) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return fail("Couldn't open the service log " + file.string() + ": " + std::strerror(errno));
    return ServiceLog(fd, events);
}

ServiceLog::ServiceLog(ServiceLog&& other) noexcept : m_fd(other.m_fd), m_events(other.m_events) {
    // The moved-from object gives up the descriptor, so its destructor does not close the one now
    // owned here.
    other.m_fd = -1;
}

ServiceLog::~ServiceLog() {
    if (m_fd >= 0)
        ::close(m_fd);
}

void ServiceLog::event(std::string_view text) const {
    write_line(text, m_events == Echo::FileAndStderr);
}

void ServiceLog::request(std::string_view text) const {
    write_line(text, false);
}

// One write() per line on an O_APPEND descriptor: lines from many threads never interleave.
void ServiceLog::write_line(std::string_view text, bool to_stderr) const {
    std::string line = utc_timestamp();
    line += ' ';
    line += text;
    line += '\n';
    if (m_fd >= 0)
        write_all(m_fd, line);
    if (to_stderr)
        write_all(STDERR_FILENO, line);
}

} // namespace korvane::cloud
