/*
 * Tests fontconfig_lookup against a private fontconfig configuration that holds only copies of
 * chosen installed families, so results do not depend on the machine's fonts. installed_file
 * locates each family's file in the machine's configuration. PrivateFonts copies those files into
 * a temporary folder and loads a configuration that names it. The test then drives resolve_ui_font
 * with lookups whose system family it replaces.
 */
#include "host/shell/linux/fontconfig_lookup.hpp"
#include "host/test_support/temp_dir.hpp"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using test_support::TempDir;
using test_support::write_file;

// The file of an installed family, from the machine's own configuration.
std::string installed_file(const char* family) {
    // Answers "" unless the machine's best match for `family` has exactly that name as its first
    // family, so a substitute font is never copied.
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    FcChar8* path = nullptr;
    FcChar8* name = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch &&
        std::string_view(reinterpret_cast<const char*>(name)) == family &&
        FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<const char*>(path);
    if (match != nullptr)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

// A font configuration of its own holding copies of the given families' files, with sans-serif
// set to the first of them.
class PrivateFonts {
  public:
    // A family that is not installed fails the test, but the remaining families are still copied.
    // The first family in the list is written as the preferred sans-serif.
    explicit PrivateFonts(std::vector<const char*> families) : m_dir("korvane-fonts") {
        std::filesystem::create_directories(m_dir.path() / "fonts");
        for (const char* family : families) {
            std::string file = installed_file(family);
            if (file.empty())
                ADD_FAILURE() << family << " is not installed (fonts-dejavu-core provides it)";
            else
                std::filesystem::copy_file(file, m_dir.path() / "fonts" /
                                                     std::filesystem::path(file).filename());
        }
        // The cache directory is inside the temporary folder as well, next to the copied fonts.
        std::string conf = "<?xml version=\"1.0\"?><fontconfig><dir>" +
                           (m_dir.path() / "fonts").string() + "</dir><cachedir>" +
                           (m_dir.path() / "cache").string() +
                           "</cachedir><alias><family>sans-serif</family><prefer><family>" +
                           families.front() + "</family></prefer></alias></fontconfig>";
        write_file(m_dir.path() / "fonts.conf", conf);
        m_config = FcConfigCreate();
        std::string conf_path = (m_dir.path() / "fonts.conf").string();
        // Passing FcTrue makes a missing or unreadable configuration file count as a failure.
        EXPECT_TRUE(FcConfigParseAndLoad(
            m_config, reinterpret_cast<const FcChar8*>(conf_path.c_str()), FcTrue));
        EXPECT_TRUE(FcConfigBuildFonts(m_config));
    }
    PrivateFonts(const PrivateFonts&) = delete;
    PrivateFonts& operator=(const PrivateFonts&) = delete;
    ~PrivateFonts() { FcConfigDestroy(m_config); }

    FcConfig* config() const { return m_config; }

  private:
    TempDir m_dir;
    FcConfig* m_config = nullptr;
};

TEST(FontconfigLookup, FindsTheFirstInstalledFamilyOfTheList) {
    PrivateFonts fonts({"DejaVu Sans", "DejaVu Serif"});
    FontLookup lookup = fontconfig_lookup(fonts.config());
    // Asked for a family that is not there, fontconfig answers with another: not taken as it.
    std::vector<std::string> inter = lookup.matched_names("Inter");
    ASSERT_FALSE(inter.empty());
    EXPECT_NE(inter.front(), "Inter");
    // With no desktop family, the expectations below pick from the given list alone. The result is
    // the first installed entry or, for a list whose only installed name is "sans-serif", the
    // family the alias prefers.
    lookup.system_family = [] { return std::optional<std::string>(); };

    const std::array<std::string_view, 4> serif_second{"Inter", "DejaVu Serif", "Roboto",
                                                       "DejaVu Sans"};
    EXPECT_EQ(resolve_ui_font(serif_second, lookup), "DejaVu Serif");
    const std::array<std::string_view, 3> none_named{"Inter", "Roboto", "sans-serif"};
    EXPECT_EQ(resolve_ui_font(none_named, lookup), "DejaVu Sans");
    // The desktop's family named generically ("Sans 10") is whatever sans-serif comes to.
    lookup.system_family = [] { return std::optional<std::string>("sans-serif"); };
    EXPECT_EQ(resolve_ui_font(kUiFontFamilies, lookup), "DejaVu Sans");
    lookup.system_family = [] { return std::optional<std::string>("Cantarell"); };
    // The test expects no answer when the desktop names "Cantarell", which the private
    // configuration lacks.
    EXPECT_EQ(resolve_ui_font(kUiFontFamilies, lookup), std::nullopt);
}

} // namespace
} // namespace korvane
