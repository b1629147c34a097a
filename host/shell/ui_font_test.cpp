/*
 * Tests resolve_ui_font against a font configuration given as a table, checks that ui_font_sheet
 * escapes a family into a CSS string, and checks that kUiFontFamilies matches the --font
 * declaration in ui/kit/tokens.css. Each resolution case builds a FontLookup from a map of asked
 * family to matched names plus an optional desktop family. Any family missing from the map matches
 * "DejaVu Sans", so a list whose last named family is "DejaVu Sans" resolves there. The page-list
 * test needs KORVANE_SOURCE_DIR to name the source tree.
 */
#include "host/shell/ui_font.hpp"
#include "host/test_support/temp_dir.hpp"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <regex>

namespace korvane {
namespace {

// A font configuration as a table: what each asked family matches (its names), and the
// desktop's interface family.
FontLookup table_lookup(const std::map<std::string, std::vector<std::string>>& matches,
                        const std::optional<std::string>& system) {
    // Both lambdas capture copies of the map and the optional, so the lookup stays valid after the
    // caller's arguments are gone.
    return FontLookup{
        .system_family = [system] { return system; },
        .matched_names =
            [matches](std::string_view family) {
                // A std::map keyed by std::string with the default comparator looks up only by
                // std::string, so the view is turned into a string first.
                auto found = matches.find(std::string(family));
                // Like fontconfig, a family nobody has installed matches the default face.
                return found != matches.end() ? found->second
                                              : std::vector<std::string>{"DejaVu Sans"};
            },
    };
}

// Resolution over the full page list, including system-ui.
TEST(UiFont, ResolvesTheFamilyTheEngineWouldDraw) {
    struct Case {
        const char* what;
        std::map<std::string, std::vector<std::string>> matches;
        std::optional<std::string> system;
        std::optional<std::string> expected;
    };
    // Example trace for the fourth case: "Inter" matches the default "DejaVu Sans" and is skipped.
    // system-ui then yields "Cantarell", which is not generic and is not among its matched names.
    // Resolution therefore stops with nothing instead of going on to "Roboto".
    const std::vector<Case> cases = {
        {"the first family installed", {{"Inter", {"Inter"}}}, "Cantarell", "Inter"},
        {"system-ui as a generic desktop family",
         {{"Sans", {"DejaVu Sans"}}},
         "Sans",
         "DejaVu Sans"},
        {"system-ui as an installed named family",
         {{"Cantarell", {"Cantarell"}}},
         "Cantarell",
         "Cantarell"},
        {"a desktop family that is not installed: the engine's fallback is not guessed",
         {},
         "Cantarell",
         std::nullopt},
        {"no desktop family", {}, std::nullopt, std::nullopt},
        {"names compared without case", {{"Inter", {"inter"}}}, std::nullopt, "Inter"},
        {"a family known by a second name",
         {{"Inter", {"Inter Variable", "Inter"}}},
         std::nullopt,
         "Inter"},
    };
    for (const Case& c : cases) {
        // The case's description labels any failing case.
        EXPECT_EQ(resolve_ui_font(kUiFontFamilies, table_lookup(c.matches, c.system)), c.expected)
            << c.what;
    }
}

TEST(UiFont, ListsWithoutTheDesktopFamily) {
    const std::array<std::string_view, 4> named{"Inter", "Roboto", "Noto Sans", "DejaVu Sans"};
    // "Inter" and "Roboto" fall to the default face and are passed over; "Noto Sans" matches its
    // own name.
    EXPECT_EQ(resolve_ui_font(named, table_lookup({{"Noto Sans", {"Noto Sans"}}}, std::nullopt)),
              "Noto Sans");
    // Only the default face installed: the last named family is that one.
    EXPECT_EQ(resolve_ui_font(named, table_lookup({}, std::nullopt)), "DejaVu Sans");
    // "sans-serif" is generic, so whatever it matches is taken even though "Liberation Sans"
    // shares no name with it.
    const std::array<std::string_view, 2> generic_last{"Inter", "sans-serif"};
    EXPECT_EQ(resolve_ui_font(generic_last,
                              table_lookup({{"sans-serif", {"Liberation Sans"}}}, std::nullopt)),
              "Liberation Sans");
    const std::array<std::string_view, 1> missing{"Inter"};
    // The default face matched for "Inter" is not "Inter", and no later family exists.
    EXPECT_EQ(resolve_ui_font(missing, table_lookup({}, std::nullopt)), std::nullopt);
    // No match at all (an empty configuration) decides nothing.
    FontLookup empty{.system_family = [] { return std::optional<std::string>(); },
                     .matched_names = [](std::string_view) { return std::vector<std::string>{}; }};
    // With no matched names, even a generic family resolves to nothing.
    EXPECT_EQ(resolve_ui_font(generic_last, empty), std::nullopt);
}

TEST(UiFont, SheetQuotesTheFamilyAsACssString) {
    EXPECT_EQ(ui_font_sheet("DejaVu Sans"),
              ":root { --font: \"DejaVu Sans\", sans-serif !important; }");
    // A name that tries to end the string and the rule stays inside the string.
    std::string sheet = ui_font_sheet("A\"; } body { display: none; } \\\n");
    // Each escape is a hexadecimal code followed by a space that ends it: '"' becomes \22, '\'
    // becomes \5c and a newline becomes \a. The semicolon and braces stay inside the quotes.
    EXPECT_EQ(sheet, ":root { --font: \"A\\22 ; } body { display: none; } \\5c \\a \", "
                     "sans-serif !important; }");
}

TEST(UiFont, ListIsThePageList) {
    const char* source = std::getenv("KORVANE_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "KORVANE_SOURCE_DIR names the source tree";
    // read_file gives "" for an unreadable file, which then fails the search below.
    std::string tokens =
        test_support::read_file(std::filesystem::path(source) / "ui/kit/tokens.css");
    std::smatch declaration;
    // Captures everything after "--font:" up to the first semicolon.
    ASSERT_TRUE(std::regex_search(tokens, declaration, std::regex(R"(--font:\s*([^;]+);)")));
    std::vector<std::string> page;
    std::string list = declaration[1];
    // One item: optional spaces and quote, the shortest name without quotes or commas, optional
    // quote, then a comma or the end. For example, `"Noto Sans", sans-serif` gives "Noto Sans" and
    // "sans-serif".
    std::regex item(R"re(\s*"?([^",]+?)"?\s*(,|$))re");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), item);
         it != std::sregex_iterator(); ++it)
        page.push_back((*it)[1]);
    std::vector<std::string> host(kUiFontFamilies.begin(), kUiFontFamilies.end());
    // The page ends with the engine's generic fallback, which the host list leaves out, so it is
    // appended before comparing.
    host.emplace_back("sans-serif");
    EXPECT_EQ(page, host);
}

} // namespace
} // namespace korvane
