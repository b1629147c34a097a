/*
 * Writes JSON text straight into an output string: a string literal with the minimal escapes, and
 * an unsigned integer in decimal.
 */
#include "host/core/json_text.hpp"

#include <charconv>

namespace korvane {

void append_json_string(std::string& out, std::string_view text) {
    static const char* kHex = "0123456789abcdef";
    out += '"';
    std::size_t run_start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // Bytes needing no escape stay in the current run and are copied by one append; this
        // includes every byte of a multibyte UTF-8 character, all of which are 0x80 or above.
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(text.substr(run_start, i - run_start));
        run_start = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    out.append(text.substr(run_start));
    out += '"';
}

void append_json_uint(std::string& out, std::uint64_t value) {
    // 24 bytes hold the 20 digits of the largest uint64_t, so to_chars always fits.
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
}

} // namespace korvane
