#include "host/shell/ui_font.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace korvane {

namespace {

bool same_name(std::string_view a, std::string_view b) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
           });
}

bool generic(std::string_view family) {
    for (std::string_view name : {"sans-serif", "sans", "serif", "monospace"})
        if (same_name(family, name))
            return true;
    return false;
}

// The family drawn for `family` alone, or nothing when the engine would go on down the list.
std::optional<std::string> drawn_for(std::string_view family, const FontLookup& lookup) {
    std::vector<std::string> names = lookup.matched_names(family);
    if (names.empty())
        return std::nullopt;
    if (generic(family))
        return names.front();
    for (const std::string& name : names)
        if (same_name(name, family))
            return std::string(family);
    return std::nullopt;
}

} // namespace

std::optional<std::string> resolve_ui_font(std::span<const std::string_view> families,
                                           const FontLookup& lookup) {
    for (std::string_view family : families) {
        if (same_name(family, "system-ui")) {
            // The desktop's interface font is drawn whatever it is: an unset or uninstalled one
            // leaves the choice to the engine's own fallback, which the host does not guess.
            std::optional<std::string> system = lookup.system_family();
            if (!system)
                return std::nullopt;
            return drawn_for(*system, lookup);
        }
        if (std::optional<std::string> drawn = drawn_for(family, lookup))
            return drawn;
    }
    return std::nullopt;
}

std::string ui_font_sheet(std::string_view family) {
    // A CSS string: quotes, backslashes and control characters escaped as hexadecimal, so no
    // family name can end the string or the rule.
    std::string quoted = "\"";
    for (char c : family) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\' || byte < 0x20 || byte == 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%x ", byte);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    quoted += '"';
    return ":root { --font: " + quoted + ", sans-serif !important; }";
}

} // namespace korvane
