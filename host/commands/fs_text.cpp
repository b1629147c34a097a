#include "host/commands/fs_text.hpp"

#include <clocale>
#include <cwctype>
#include <optional>

namespace korvane {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

struct Decoded {
    char32_t code_point; // meaningful only when `valid`
    std::size_t length;  // bytes consumed: the whole character, or the invalid subsequence
    bool valid;
};

// One step of a strict UTF-8 decoder (no overlong forms, no surrogates, nothing above
// U+10FFFF). An invalid step consumes the longest prefix that could still have begun a
// character, which is what makes one U+FFFD per broken sequence.
Decoded decode_at(std::string_view bytes, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    unsigned char lead = byte(at);
    if (lead < 0x80)
        return {lead, 1, true};

    std::size_t length = 0;
    unsigned char second_low = 0x80;
    unsigned char second_high = 0xBF;
    char32_t code_point = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code_point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code_point = lead & 0x0F;
        if (lead == 0xE0)
            second_low = 0xA0;
        if (lead == 0xED)
            second_high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code_point = lead & 0x07;
        if (lead == 0xF0)
            second_low = 0x90;
        if (lead == 0xF4)
            second_high = 0x8F;
    } else {
        return {0, 1, false};
    }

    std::size_t taken = 1;
    for (; taken < length && at + taken < bytes.size(); ++taken) {
        unsigned char next = byte(at + taken);
        unsigned char low = taken == 1 ? second_low : 0x80;
        unsigned char high = taken == 1 ? second_high : 0xBF;
        if (next < low || next > high)
            break;
        code_point = (code_point << 6) | (next & 0x3F);
    }
    if (taken < length)
        return {0, taken, false};
    return {code_point, length, true};
}

void append_utf8(std::string& out, char32_t code_point) {
    if (code_point < 0x80) {
        out.push_back(static_cast<char>(code_point));
    } else if (code_point < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else if (code_point < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
}

// The C library's Unicode case tables, independent of the process locale (which GTK may set
// to anything). Without a UTF-8 locale only ASCII letters are mapped.
locale_t unicode_ctype() {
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

std::string to_utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        Decoded step = decode_at(bytes, at);
        if (step.valid)
            out.append(bytes.substr(at, step.length));
        else
            out.append(kReplacement);
        at += step.length;
    }
    return out;
}

std::string to_lower_unicode(std::string_view text) {
    constexpr char32_t kCapitalIWithDot = 0x0130;
    constexpr char32_t kCapitalSigma = 0x03A3;
    constexpr char32_t kFinalSigma = 0x03C2;

    std::string out;
    out.reserve(text.size());
    std::optional<char32_t> previous;
    for (std::size_t at = 0; at < text.size();) {
        Decoded step = decode_at(text, at);
        if (!step.valid) {
            out.append(text.substr(at, step.length));
            previous.reset();
            at += step.length;
            continue;
        }
        char32_t code_point = step.code_point;
        at += step.length;
        if (code_point == kCapitalIWithDot) {
            // The one unconditional mapping to two characters.
            out.append("i\xCC\x87");
        } else if (code_point == kCapitalSigma && previous && is_cased(*previous) &&
                   !(at < text.size() && decode_at(text, at).valid &&
                     is_cased(decode_at(text, at).code_point))) {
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
    if (dot == std::string_view::npos || dot == 0)
        return {};
    return to_lower_unicode(name.substr(dot + 1));
}

std::string_view trim_whitespace(std::string_view text) {
    // Leading: decode forwards while white space.
    std::size_t begin = 0;
    while (begin < text.size()) {
        Decoded step = decode_at(text, begin);
        if (!step.valid || !is_white_space(step.code_point))
            break;
        begin += step.length;
    }
    // Trailing: white space is at most three bytes long, so try each start position.
    std::size_t end = text.size();
    while (end > begin) {
        bool trimmed = false;
        for (std::size_t length = 1; length <= 3 && length <= end - begin; ++length) {
            Decoded step = decode_at(text, end - length);
            if (step.valid && step.length == length && is_white_space(step.code_point)) {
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
