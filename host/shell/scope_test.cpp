#include "host/shell/scope.hpp"
#include "host/test_support/temp_dir.hpp"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace korvane {
namespace {

using namespace std::string_literals;

namespace fs = std::filesystem;

std::optional<std::string> real_path(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                         &std::free);
    if (!resolved)
        return std::nullopt;
    return std::string(resolved.get());
}

TEST(PathScope, ContainsOnlyWhatLiesStrictlyBelowARoot) {
    const PathScope scope = PathScope::for_home("/home/lan/");
    const std::vector<std::pair<std::string, bool>> cases = {
        {"/home/lan/Documents/a.pdf", true},
        {"/home/lan/.local/share/x", true},
        {"/home/lan", false}, // a root itself is not inside
        {"/home/lan/", false},
        {"/home/lanx/a", false},
        {"/home/other/a", false},
        {"/tmp", false},
        {"/tmp/", false},
        {"/tmp/a", true},
        {"/tmpx/a", false},
        {"/opt/app/file", true},
        {"/Users/x", true},
        {"/Volumes/usb/a", true},
        {"/private/var/a", true},
        {"/Applications/App.app", true},
        {"/etc/passwd", false},
        {"/", false},
        {"", false},
        {"tmp/a", false},
    };
    for (const auto& [path, inside] : cases)
        EXPECT_EQ(scope.contains(path), inside) << path;
}

TEST(PathScope, HomeThatIsTheRootFolderIsNotARoot) {
    // Otherwise every path would be inside.
    for (const char* home : {"/", "", "//"}) {
        const PathScope scope = PathScope::for_home(home);
        EXPECT_FALSE(scope.contains("/etc/passwd")) << home;
        EXPECT_TRUE(scope.contains("/tmp/a")) << home;
    }
}

TEST(CheckPathInScope, RefusesEscapesAsWrittenAndAfterResolving) {
    const PathScope scope = PathScope::for_home("/home/lan");
    // The resolver maps one link outside; any other path resolves to itself.
    auto resolve = [](const std::string& path) -> std::optional<std::string> {
        if (path == "/home/lan/link/passwd")
            return "/etc/passwd";
        if (path == "/home/lan/missing")
            return std::nullopt;
        return path;
    };
    struct Case {
        std::string path;
        std::string message; // empty: allowed
    };
    const std::vector<Case> cases = {
        {"/home/lan/a.txt", ""},
        {"/home/lan/docs/", ""},
        {"/home/lan/../../etc/passwd", "The path /home/lan/../../etc/passwd is not allowed."},
        {"/home/lan/docs/..", "The path /home/lan/docs/.. is not allowed."},
        {"/home/lan/./a.txt", "The path /home/lan/./a.txt is not allowed."},
        {"/home/lan/.", "The path /home/lan/. is not allowed."},
        {"/home/lan/..hidden", ""}, // a name that merely starts with dots
        {"/home/lan/...", ""},
        {"/home/lan/a\0/../../etc"s,
         "The path "s + "/home/lan/a\0/../../etc"s + " is not allowed."},
        {"home/lan/a.txt", "The path home/lan/a.txt is not allowed."},
        {"", "The path  is not allowed."},
        {"/etc/passwd", "The path /etc/passwd is outside the allowed folders."},
        {"/home/lan", "The path /home/lan is outside the allowed folders."},
        {"/home/lan/link/passwd",
         "The path /home/lan/link/passwd leads outside the allowed folders."},
        {"/home/lan/missing", "The path /home/lan/missing does not exist."},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::PrintToString(test.path));
        auto checked = check_path_in_scope(test.path, scope, resolve);
        if (test.message.empty()) {
            ASSERT_TRUE(checked) << checked.error();
            EXPECT_EQ(*checked, test.path);
        } else {
            ASSERT_FALSE(checked);
            EXPECT_EQ(checked.error(), test.message);
        }
    }
}

TEST(CheckPathInScope, RealSymbolicLinkToEtcIsRefused) {
    const test_support::TempDir dir("scope");
    // Canonical, so that the scope's root matches what real_path answers.
    const fs::path root = fs::canonical(dir.path());
    fs::create_directories(root / "docs");
    test_support::write_file(root / "docs" / "note.txt", "x");
    fs::create_directory_symlink("/etc", root / "docs" / "etc-link");
    fs::create_symlink(root / "docs" / "note.txt", root / "docs" / "note-link");
    const PathScope scope{{root.string()}};

    auto through_link =
        check_path_in_scope((root / "docs/etc-link/hostname").string(), scope, real_path);
    auto the_link = check_path_in_scope((root / "docs/etc-link").string(), scope, real_path);
    auto inside_link = check_path_in_scope((root / "docs/note-link").string(), scope, real_path);

    ASSERT_FALSE(through_link);
    EXPECT_NE(through_link.error().find("leads outside the allowed folders."), std::string::npos);
    ASSERT_FALSE(the_link);
    EXPECT_NE(the_link.error().find("leads outside the allowed folders."), std::string::npos);
    ASSERT_TRUE(inside_link) << inside_link.error();
    EXPECT_EQ(*inside_link, (root / "docs" / "note.txt").string());
}

// Systems where /home is a link (to /var/home): the home as written and every path the page
// passes resolve to somewhere else, and must still be inside.
TEST(CheckPathInScope, HomeReachedThroughALinkIsInside) {
    const test_support::TempDir dir("scope");
    const fs::path root = fs::canonical(dir.path());
    fs::create_directories(root / "var" / "home" / "lan" / "Documents");
    test_support::write_file(root / "var/home/lan/Documents/a.pdf", "x");
    fs::create_directory_symlink(root / "var" / "home", root / "home");
    fs::create_directories(root / "elsewhere");
    test_support::write_file(root / "elsewhere" / "b.pdf", "x");
    fs::create_symlink(root / "elsewhere" / "b.pdf", root / "var/home/lan/Documents/b.pdf");

    const std::string home = (root / "home" / "lan").string();
    // The fixed roots include /tmp, where this test's folder is; without it only the home is in.
    auto without_tmp = [](PathScope scope) {
        std::erase(scope.roots, "/tmp");
        std::erase(scope.resolved_roots, "/tmp");
        return scope;
    };
    const PathScope scope = without_tmp(PathScope::for_home(home, real_path));
    ASSERT_FALSE(scope.resolved_roots.empty());
    EXPECT_EQ(scope.resolved_roots.front(), (root / "var" / "home" / "lan").string());

    struct Case {
        std::string path;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {home + "/Documents/a.pdf", true},                        // as the home is written
        {(root / "var/home/lan/Documents/a.pdf").string(), true}, // as it resolves
        {home + "/Documents/b.pdf", false},                       // a link that leaves
        {(root / "home" / "other" / "a.pdf").string(), false},
    };
    for (const auto& test : cases) {
        auto checked = check_path_in_scope(test.path, scope, real_path);
        EXPECT_EQ(static_cast<bool>(checked), test.allowed)
            << test.path << ": " << (checked ? *checked : checked.error());
    }
    // Without the resolved roots the same home is refused: the fault this guards against.
    const PathScope unresolved = without_tmp(PathScope::for_home(home));
    EXPECT_FALSE(check_path_in_scope(home + "/Documents/a.pdf", unresolved, real_path));
}

TEST(AssetUrl, DecodesStrictlyAndRefusesOtherHosts) {
    struct Case {
        std::string url;
        std::optional<std::string> path; // nullopt: refused
    };
    const std::vector<Case> cases = {
        {"asset://localhost/%2Fhome%2Flan%2Fa%20b.pdf", "/home/lan/a b.pdf"},
        {"asset://localhost/%2Fhome%2Flan%2F%C3%A1nh.png", "/home/lan/ánh.png"},
        {"asset://localhost/%2ftmp%2fx?v=1#top", "/tmp/x"},
        {"asset://localhost//tmp/x", "/tmp/x"},
        // Dot segments come through decoded; the scope check refuses them (below).
        {"asset://localhost/%2Ftmp%2F%2e%2e%2Fetc%2Fpasswd", "/tmp/../etc/passwd"},
        {"asset://localhost/%2Ftmp%2Fa%00.png", std::nullopt},
        {"asset://localhost/%2Ftmp%2F%zz", std::nullopt},
        {"asset://localhost/%2Ftmp%2F%2", std::nullopt},
        {"asset://localhost/%2Ftmp%2F%", std::nullopt},
        {"asset://evil.com/%2Ftmp%2Fa", std::nullopt},
        {"asset://localhost.evil.com/%2Ftmp%2Fa", std::nullopt},
        {"asset://localhost:8080/%2Ftmp%2Fa", std::nullopt},
        {"asset://user@localhost/%2Ftmp%2Fa", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"asset://localhost", std::nullopt},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.url);
        auto path = asset_url_to_path(test.url);
        if (test.path) {
            ASSERT_TRUE(path) << path.error();
            EXPECT_EQ(*path, *test.path);
        } else {
            EXPECT_FALSE(path);
        }
    }

    auto dotted = asset_url_to_path("asset://localhost/%2Ftmp%2F%2e%2e%2Fetc%2Fpasswd");
    ASSERT_TRUE(dotted);
    EXPECT_FALSE(check_path_in_scope(*dotted, PathScope::for_home("/home/lan"),
                                     [](const std::string& p) { return std::optional(p); }));
}

TEST(AssetUrl, EncodingRoundTrips) {
    for (const std::string path :
         {"/home/lan/a b.pdf", "/tmp/100%/x#y?z", "/home/lan/hóa đơn (1).xlsx", "/tmp/a+b&c=d"}) {
        std::string url = path_to_asset_url(path);
        const std::string encoded = url.substr(std::string("asset://localhost/").size());
        EXPECT_EQ(encoded.find_first_of("/?# "), std::string::npos) << url;
        auto back = asset_url_to_path(url);
        ASSERT_TRUE(back) << url;
        EXPECT_EQ(*back, path);
    }
}

TEST(ParseOrigin, ReadsSchemeHostAndPortAndRefusesUserInformation) {
    struct Case {
        std::string url;
        std::optional<Origin> origin;
    };
    const std::vector<Case> cases = {
        {"https://api.korvane.vn/api/v1", Origin{"https", "api.korvane.vn", 443}},
        {"HTTPS://API.Korvane.VN", Origin{"https", "api.korvane.vn", 443}},
        {"http://127.0.0.1:8787/api/v1", Origin{"http", "127.0.0.1", 8787}},
        {"http://localhost", Origin{"http", "localhost", 80}},
        {"http://[::1]:8787/x", Origin{"http", "::1", 8787}},
        {"http://[::1]/x", Origin{"http", "::1", 80}},
        {"https://host:443?q", Origin{"https", "host", 443}},
        {"https://host#frag", Origin{"https", "host", 443}},
        {"https://api.x@evil.com", std::nullopt},
        {"https://user:pw@api.x/", std::nullopt},
        {"https://api.x:443@evil.com/", std::nullopt},
        {"http://host:0/", std::nullopt},
        {"http://host:65536/", std::nullopt},
        {"http://host:80x/", std::nullopt},
        {"http://host:-1/", std::nullopt},
        {"http://[::1/", std::nullopt},
        {"http://[::1]x/", std::nullopt},
        {"http:///path", std::nullopt},
        {"http://a b/", std::nullopt},
        {"http://a\\b.com/", std::nullopt},
        {"ftp://host/", std::nullopt},
        {"javascript://host/", std::nullopt},
        {"host:80", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.url);
        auto origin = parse_origin(test.url);
        ASSERT_EQ(origin.has_value(), test.origin.has_value());
        if (origin) {
            EXPECT_EQ(origin->scheme, test.origin->scheme);
            EXPECT_EQ(origin->host, test.origin->host);
            EXPECT_EQ(origin->port, test.origin->port);
        }
    }
}

TEST(IsLoopbackHost, OnlyLocalhostAndTheLoopbackNetworks) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"localhost", true},
        {"127.0.0.1", true},
        {"127.255.255.254", true},
        {"::1", true},
        {"127.0.0.256", false},
        {"127.1", false},
        {"127.0.0.1.nip.io", false},
        {"127.0.0.1x", false},
        {"128.0.0.1", false},
        {"0.0.0.0", false},
        {"localhost.evil.com", false},
        {"evil-localhost", false},
        {"", false},
        {"127.0.0.", false},
        {"::2", false},
    };
    for (const auto& [host, loopback] : cases)
        EXPECT_EQ(is_loopback_host(host), loopback) << host;
}

TEST(HttpUrlAllowed, OnlyTheApiOriginAndPlainHttpOnlyOnLoopback) {
    struct Case {
        std::string api_base;
        std::string url;
        bool allowed;
    };
    const std::string local = "http://127.0.0.1:8787/api/v1";
    const std::string remote = "https://api.korvane.vn/api/v1";
    const std::vector<Case> cases = {
        {local, "http://127.0.0.1:8787/api/v1/auth/request-code", true},
        {local, "http://127.0.0.1:8787/anything/else?x=1", true}, // any path
        {local, "HTTP://127.0.0.1:8787/api/v1", true},
        {local, "http://127.0.0.1:8788/api/v1", false},
        {local, "http://127.0.0.1/api/v1", false},
        {local, "http://localhost:8787/api/v1", false},
        {local, "https://127.0.0.1:8787/api/v1", false},
        {local, "http://127.0.0.1:8787@evil.com/", false},
        {local, "http://evil.com/?http://127.0.0.1:8787/", false},
        {remote, "https://api.korvane.vn/api/v1/wallet", true},
        {remote, "https://api.korvane.vn:443/inference", true},
        {remote, "https://API.KORVANE.VN/x", true},
        {remote, "http://api.korvane.vn/api/v1", false},
        {remote, "https://api.korvane.vn:8443/api/v1", false},
        {remote, "https://api.korvane.vn.evil.com/api/v1", false},
        {remote, "https://evil.com/api.korvane.vn", false},
        {remote, "https://api.korvane.vn@evil.com/", false},
        {"http://api.korvane.vn/api/v1", "http://api.korvane.vn/api/v1", false},
        {"http://[::1]:8787", "http://[::1]:8787/x", true},
        {"not a url", "not a url", false},
    };
    for (const auto& test : cases)
        EXPECT_EQ(http_url_allowed(test.url, test.api_base), test.allowed)
            << test.api_base << " " << test.url;
}

TEST(OpenerUrlAllowed, OnlyMailTelephoneAndWebUrls) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://korvane.vn/pricing", true},
        {"http://127.0.0.1:8787/r/ABC123", true},
        {"mailto:ban@example.vn?subject=Xin%20ch%C3%A0o", true},
        {"tel:+84901234567", true},
        {"http://", false},
        {"https://", false},
        {"mailto:", false},
        {"tel:", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"data:text/html,x", false},
        {"ftp://example.com", false},
        {"/usr/bin/xterm", false},
        {" https://example.com", false},
        {"https://example.com/\nx", false},
        {"https://example.com/\rx", false},
        {"", false},
    };
    for (const auto& [url, allowed] : cases)
        EXPECT_EQ(opener_url_allowed(url), allowed) << url;
}

} // namespace
} // namespace korvane
