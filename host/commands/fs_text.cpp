/*
 * Lower-cases UTF-8 text, takes extensions from names and trims white space, working code point by
 * code point through decode_utf8_at and leaving invalid bytes as they are. Case mapping uses one C
 * library locale found on first use and falls back to ASCII-only rules when none of the tried
 * UTF-8 locales loads. White space is a fixed code point list that needs no locale.
 */
#include "host/commands/fs_text.hpp"

#include "host/core/utf8.hpp"

#include <clocale>
#include <cwctype>
#include <optional>

namespace korvane {
namespace {

// The C library's Unicode case tables, independent of the process locale (which GTK may set
// to anything). Without a UTF-8 locale only ASCII letters are mapped.
locale_t unicode_ctype() {
    // Built once, on the first call. A null locale_t means that no candidate could be loaded, and
    // every caller checks for it before using the _l functions.
    static const locale_t locale = [] {
        for (const char* name : {"C.UTF-8", "en_US.UTF-8"}) {
            if (locale_t found = newlocale(LC_CTYPE_MASK, name, locale_t{}))
                return found;
        }
        return locale_t{};
    }();
    return locale;
}

char32_t simple_lower(char32_t code_point) {
    if (locale_t locale = unicode_ctype())
        return static_cast<char32_t>(towlower_l(static_cast<wint_t>(code_point), locale));
    return code_point >= 'A' && code_point <= 'Z' ? code_point + ('a' - 'A') : code_point;
}

bool is_cased(char32_t code_point) {
    locale_t locale = unicode_ctype();
    if (!locale)
        return (code_point >= 'A' && code_point <= 'Z') || (code_point >= 'a' && code_point <= 'z');
    auto wide = static_cast<wint_t>(code_point);
    return iswupper_l(wide, locale) || iswlower_l(wide, locale);
}

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

} // namespace

std::string to_lower_unicode(std::string_view text) {
    constexpr char32_t kCapitalIWithDot = 0x0130;
    constexpr char32_t kCapitalSigma = 0x03A3;
    constexpr char32_t kFinalSigma = 0x03C2;

    std::string out;
    out.reserve(text.size());
    // The last valid code point as it was read, not as it was mapped. An invalid byte resets it,
    // so a sigma that follows garbage counts as starting a word.
    std::optional<char32_t> previous;
    for (std::size_t at = 0; at < text.size();) {
        Utf8Step step = decode_utf8_at(text, at);
        if (!step.valid()) {
            out.append(text.substr(at, step.length));
            previous.reset();
            at += step.length;
            continue;
        }
        char32_t code_point = step.code_point;
        at += step.length;
        // Sigma takes its final form only when the code point before it is cased and the next one
        // is not, or there is no next one. In "ΟΔΟΣ" the Σ follows Ο and ends the text, so it
        // becomes ς; the Σ in "ΣΑ" has nothing before it and becomes σ.
        if (code_point == kCapitalIWithDot) {
            // The one unconditional mapping to two characters.
            out.append("i\xCC\x87");
        } else if (code_point == kCapitalSigma && previous && is_cased(*previous) &&
                   !(at < text.size() && decode_utf8_at(text, at).valid() &&
                     is_cased(decode_utf8_at(text, at).code_point))) {
            append_utf8(out, kFinalSigma);
        } else {
            append_utf8(out, simple_lower(code_point));
        }
        previous = code_point;
    }
    return out;
}

std::string extension_of(std::string_view name) {
    std::size_t dot = name.rfind('.');
    // A dot at index 0 marks a hidden file, not an extension. A trailing dot yields an empty
    // substring, and ".." gives "" because its last dot is the final character.
    if (dot == std::string_view::npos || dot == 0)
        return {};
    return to_lower_unicode(name.substr(dot + 1));
}

std::string_view trim_whitespace(std::string_view text) {
    // Leading: decode forwards while white space.
    std::size_t begin = 0;
    while (begin < text.size()) {
        Utf8Step step = decode_utf8_at(text, begin);
        if (!step.valid() || !is_white_space(step.code_point))
            break;
        begin += step.length;
    }
    // Trailing: white space is at most three bytes long, so try each start position.
    std::size_t end = text.size();
    while (end > begin) {
        bool trimmed = false;
        // A decode must span exactly up to end, so a character found inside the bytes of a longer
        // one is not taken. An invalid byte stops trimming, as in "x\xFF ".
        for (std::size_t length = 1; length <= 3 && length <= end - begin; ++length) {
            Utf8Step step = decode_utf8_at(text, end - length);
            if (step.valid() && step.length == length && is_white_space(step.code_point)) {
                end -= length;
                trimmed = true;
                break;
            }
        }
        if (!trimmed)
            break;
    }
    return text.substr(begin, end - begin);
}

} // namespace korvane
