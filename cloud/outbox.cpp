#include "cloud/outbox.hpp"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

namespace korvane::cloud {
namespace {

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
    for (char c : address) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '@' || c == '.' || c == '-' || c == '_' ||
                           c == '+';
        out.push_back(plain ? c : '_');
    }
    return out;
}

} // namespace

Result<void> Outbox::deliver_code(std::string_view email, std::string_view code,
                                  std::int64_t lifetime_seconds, std::int64_t now,
                                  std::int64_t message_id) {
    char id_text[24];
    std::snprintf(id_text, sizeof id_text, "%08lld", static_cast<long long>(message_id));
    const std::string name =
        format_time(now, "%Y%m%dT%H%M%SZ") + "-" + file_safe(email) + "-" + id_text + ".eml";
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
    std::filesystem::create_directories(m_folder, error);
    const auto final_path = m_folder / name;
    const auto partial_path = m_folder / ("." + name + ".partial");
    {
        std::ofstream out(partial_path, std::ios::binary | std::ios::trunc);
        out << message;
        out.close();
        if (out.fail())
            return fail("Couldn't write the message " + partial_path.string());
    }
    std::filesystem::rename(partial_path, final_path, error);
    if (error)
        return fail("Couldn't place the message " + final_path.string() + ": " + error.message());
    m_log.event("mail: sign-in code " + std::string(code) + " for " + std::string(email) +
                " (outbox/" + name + ")");
    return {};
}

} // namespace korvane::cloud
