#pragma once
// The interface's text face, named once for the web view. The page's style sheet lists families
// in order of preference (--font in ui/kit/tokens.css). The engine looks each family of that list
// that is not installed up again for every size and weight of a layout, 20-50 ms a family in the
// first one; the host asks the font configuration once, names the family the list comes to, and
// the page lays out with that family alone. The faces drawn are the same.

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// The page's list, in its order (tokens.css holds the same; a unit test compares them). The
// generic family that ends it there is the engine's own fallback, left to the engine here too.
inline constexpr std::array<std::string_view, 5> kUiFontFamilies{"Inter", "system-ui", "Roboto",
                                                                 "Noto Sans", "DejaVu Sans"};

// What the host asks of the system about fonts.
struct FontLookup {
    // The family the desktop sets for interface text ("Cantarell", "Sans"), if it sets one.
    std::function<std::optional<std::string>()> system_family;
    // Every name of the family the font configuration matches for `family`, its main one first.
    std::function<std::vector<std::string>(std::string_view family)> matched_names;
};

// The family the engine draws the list with, picked as the engine picks: a named family when a
// font of that name is installed; system-ui as the desktop's interface family; a generic family
// (sans-serif, sans, serif, monospace) as whatever the configuration matches for it. Nothing when
// the list comes to no family, which leaves the page's own list in force.
std::optional<std::string> resolve_ui_font(std::span<const std::string_view> families,
                                           const FontLookup& lookup);

// The user style sheet that narrows the page's list to `family`: a user-level !important
// declaration outranks the page's own.
std::string ui_font_sheet(std::string_view family);

} // namespace korvane
