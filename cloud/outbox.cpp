/*
 * Delivers sign-in codes as plain-text mail files in an owner-only outbox folder and deletes old
 * ones. Each message is first written to a hidden partial file created mode 0600, then renamed to
 * its final name, so a reader of the folder sees only whole messages. File names start with the
 * UTC send time, which prune reads back to judge age, so format_time and time_in_name must keep
 * the same pattern and both work in UTC.
 */
#include "cloud/outbox.hpp"

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane::cloud {
namespace {

// gmtime_r fills a caller-owned struct instead of gmtime's shared static one, so deliveries on
// several threads don't overwrite each other's time.
std::tm utc_parts(std::int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    return parts;
}

std::string format_time(std::int64_t seconds, const char* pattern) {
    const std::tm parts = utc_parts(seconds);
    char text[64];
    std::strftime(text, sizeof text, pattern, &parts);
    return text;
}

// Addresses are already validated; this only keeps the file name portable.
std::string file_safe(std::string_view address) {
    std::string out;
    // Every character outside letters, digits and @ . - _ + becomes one underscore: "a b/c@x"
    // gives "a_b_c@x".
    for (char c : address) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '@' || c == '.' || c == '-' || c == '_' ||
                           c == '+';
        out.push_back(plain ? c : '_');
    }
    return out;
}

// Created 0600 from the start: the code is never readable by others, not even for a moment.
bool write_private_file(const std::filesystem::path& path, std::string_view bytes) {
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    // open's mode applies only when the file is created; fchmod also narrows a file that already
    // existed at this path with wider rights.
    bool ok = ::fchmod(fd, 0600) == 0;
    // Loops over short writes; a write returning 0 or -1 ends the loop, and the result is false.
    while (ok && !bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        ok = written > 0;
        if (ok)
            bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return ::close(fd) == 0 && ok;
}

// Service time of a message from its name ("20260101T000000Z-..."), if it has one.
std::optional<std::int64_t> time_in_name(const std::string& name) {
    std::tm parts{};
    // The name must start with a 16-character stamp with T at index 8 and Z at index 15, and
    // strptime must stop exactly after it. timegm then reads the parts as UTC. Names without such
    // a stamp give nullopt.
    if (name.size() < 16 || name[8] != 'T' || name[15] != 'Z')
        return std::nullopt;
    const char* end = ::strptime(name.c_str(), "%Y%m%dT%H%M%SZ", &parts);
    if (end != name.c_str() + 16)
        return std::nullopt;
    return static_cast<std::int64_t>(::timegm(&parts));
}

} // namespace

Result<void> ensure_private_folder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return fail("Couldn't create " + folder.string() + ": " + error.message());
    // Also tightens a folder an older version created open to everyone.
    if (::chmod(folder.c_str(), 0700) != 0)
        return fail("Couldn't make " + folder.string() + " private.");
    return {};
}

// Deletes every entry whose name, with one leading dot removed, starts with a send time earlier
// than oldest, so leftover partial files age out too. Entries with no stamp are kept, a failed
// listing ends the pass quietly, and a failed removal is skipped.
void Outbox::prune(std::int64_t oldest) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(m_folder, error), end; !error && it != end;
         it.increment(error)) {
        std::string name = it->path().filename().string();
        const bool partial = !name.empty() && name.front() == '.';
        if (partial)
            name.erase(0, 1);
        const auto delivered = time_in_name(name);
        if (delivered && *delivered < oldest) {
            std::error_code ignored;
            std::filesystem::remove(it->path(), ignored);
        }
    }
}

Result<void> Outbox::deliver_code(std::string_view email, std::string_view code,
                                  std::int64_t lifetime_seconds, std::int64_t now,
                                  std::int64_t message_id) {
    char id_text[24];
    // Zero-padded to at least eight digits: id 42 becomes "00000042".
    std::snprintf(id_text, sizeof id_text, "%08lld", static_cast<long long>(message_id));
    const std::string name =
        format_time(now, "%Y%m%dT%H%M%SZ") + "-" + file_safe(email) + "-" + id_text + ".eml";
    // Whole minutes, rounded down: a lifetime of 900 seconds reads "15", and one of 90 reads "1".
    const std::string minutes = std::to_string(lifetime_seconds / 60);
    const std::string message = "From: Korvane <no-reply@korvane.invalid>\r\n"
                                "To: " +
                                std::string(email) + "\r\n" +
                                "Date: " + format_time(now, "%a, %d %b %Y %H:%M:%S +0000") +
                                "\r\n"
                                "Subject: Your Korvane sign-in code: " +
                                std::string(code) +
                                "\r\n"
                                "Content-Type: text/plain; charset=utf-8\r\n"
                                "\r\n"
                                "Your Korvane sign-in code is " +
                                std::string(code) +
                                ".\r\n"
                                "\r\n"
                                "It works once and expires in " +
                                minutes +
                                " minutes. If you "
                                "didn't ask for it, you can ignore this message.\r\n";

    std::error_code error;
    // Checked on every delivery, so a folder removed while the service runs is made again before
    // writing.
    if (auto folder = ensure_private_folder(m_folder); !folder)
        return folder;
    const auto final_path = m_folder / name;
    const auto partial_path = m_folder / ("." + name + ".partial");
    if (!write_private_file(partial_path, message))
        return fail("Couldn't write the message " + partial_path.string());
    // A rename within one folder replaces the final name in a single step; if it fails, the
    // partial file stays behind.
    std::filesystem::rename(partial_path, final_path, error);
    if (error)
        return fail("Couldn't place the message " + final_path.string() + ": " + error.message());
    m_log.event("mail: sign-in code " + std::string(code) + " for " + std::string(email) +
                " (outbox/" + name + ")");
    return {};
}

} // namespace korvane::cloud
