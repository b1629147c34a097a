/*
 * Pins the string rules of the path helpers with table cases, and each failure is printed with the
 * input it came from.
 */
#include "host/commands/fs_paths.hpp"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using Maybe = std::optional<std::string>;

TEST(JoinPath, AddsOneSlashOnlyWhenNeeded) {
    EXPECT_EQ(join_path("/a", "b"), "/a/b");
    EXPECT_EQ(join_path("/a/", "b"), "/a/b");
    EXPECT_EQ(join_path("/", "b"), "/b");
    EXPECT_EQ(join_path("", "b"), "b");
    // An empty name still gets the separator, so the result names the folder with a trailing
    // slash.
    EXPECT_EQ(join_path("/a", ""), "/a/");
}

TEST(ParentOf, IgnoresTrailingSlashesAndHasNoneForRootOrEmpty) {
    // The "//" case shows that stripping leaves only the root, which has no parent. "a" has the
    // working folder, the empty string, as its parent rather than none.
    const std::pair<const char*, Maybe> cases[] = {
        {"/a/b", "/a"}, {"/a/b/", "/a"},     {"/a//b", "/a"},      {"/a", "/"},        {"a", ""},
        {"a/b", "a"},   {"/", std::nullopt}, {"//", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(parent_of(path), expected) << path;
}

TEST(LastComponent, HasNoneForRootEmptyDotAndDotDot) {
    const std::pair<const char*, Maybe> cases[] = {
        {"/a/b.txt", "b.txt"}, {"/a/folder/", "folder"}, {"name", "name"},     {"/", std::nullopt},
        {"", std::nullopt},    {"/a/..", std::nullopt},  {"..", std::nullopt}, {".", std::nullopt},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(last_component(path), expected) << path;
}

TEST(IsValidItemName, RefusesSeparatorsNulAndDotNames) {
    EXPECT_TRUE(is_valid_item_name("Reports"));
    EXPECT_TRUE(is_valid_item_name(".hidden"));
    // Only the exact names "." and ".." are refused; leading dots and longer runs of dots are
    // ordinary names.
    EXPECT_TRUE(is_valid_item_name("..."));
    EXPECT_TRUE(is_valid_item_name(""));
    EXPECT_FALSE(is_valid_item_name("a/b"));
    EXPECT_FALSE(is_valid_item_name("/"));
    EXPECT_FALSE(is_valid_item_name(std::string_view("a\0b", 3)));
    EXPECT_FALSE(is_valid_item_name("."));
    EXPECT_FALSE(is_valid_item_name(".."));
}

} // namespace
} // namespace korvane
