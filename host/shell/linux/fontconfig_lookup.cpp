/*
 * Builds a FontLookup from two system queries. The first is the desktop's interface family, read
 * from GTK's font-name setting and cut down by Pango to its first family. The second is the list
 * of family names of the font that fontconfig picks for a requested family under `config`. Pattern
 * owns each pattern, so it is destroyed on every return path.
 */
#include "host/shell/linux/fontconfig_lookup.hpp"

#include "host/shell/linux/glib_ptr.hpp"

#include <gtk/gtk.h>
#include <memory>

namespace korvane {

namespace {

struct PatternRelease {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternRelease>;

// Answers nothing when GTK has no default settings, when no font name is set, or when Pango finds
// no family.
std::optional<std::string> gtk_interface_family() {
    GtkSettings* settings = gtk_settings_get_default();
    if (settings == nullptr)
        return std::nullopt;
    GCharPtr name;
    g_object_get(settings, "gtk-font-name", name.out(), nullptr);
    if (!name)
        return std::nullopt;
    // "Cantarell 11": the family with the size and style taken off; of a list, the first.
    PangoFontDescription* description = pango_font_description_from_string(name.get());
    const char* family = pango_font_description_get_family(description);
    std::optional<std::string> first;
    if (family != nullptr && *family != '\0') {
        std::string_view all(family);
        first = std::string(all.substr(0, all.find(',')));
    }
    pango_font_description_free(description);
    return first;
}

std::vector<std::string> matched_names(FcConfig* config, std::string_view family) {
    Pattern pattern(FcPatternCreate());
    std::string name(family);
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    // Configuration and default substitution must run before FcFontMatch, which may return a font
    // of another family when the requested one is absent.
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(config, pattern.get(), &result));
    std::vector<std::string> names;
    if (!match)
        return names;
    FcChar8* found = nullptr;
    // Lists every family name of the matched font, from index 0 until fontconfig reports no more.
    for (int i = 0; FcPatternGetString(match.get(), FC_FAMILY, i, &found) == FcResultMatch; ++i)
        names.emplace_back(reinterpret_cast<const char*>(found));
    return names;
}

} // namespace

FontLookup fontconfig_lookup(FcConfig* config) {
    return FontLookup{
        .system_family = gtk_interface_family,
        .matched_names =
            [config](std::string_view family) { return matched_names(config, family); },
    };
}

} // namespace korvane
