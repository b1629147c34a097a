/*
 * Drives the opener commands with a recording launcher in place of GIO, over a temporary tree with
 * a scope root, a file whose name needs percent-encoding, a directory outside the scope and a
 * symlink from inside to it. Each test checks what was launched or sent to a fake file manager on
 * a private bus, and the exact sentences returned on refusal or failure.
 */
#include "host/shell/linux/opener_plugin.hpp"
#include "host/shell/linux/private_bus_for_tests.hpp"
#include "host/test_support/temp_dir.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace korvane {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;
using test_support::write_file;
using testing_support::FakeService;
using testing_support::PrivateBus;
using testing_support::run_deferred;

// The fake file manager's interface: ShowItems takes the URI list and a startup id and returns
// nothing.
constexpr const char* kFileManagerXml = R"(<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems">
      <arg type="as" direction="in"/><arg type="s" direction="in"/>
    </method>
  </interface>
</node>)";

// Records launches instead of starting programs.
class OpenerPluginTest : public testing::Test {
  protected:
    void SetUp() override {
        // Canonical, so that the scope's root matches the paths that the plugin resolves.
        m_root = fs::canonical(m_temp.path());
        m_scope_root = m_root / "home";
        fs::create_directories(m_scope_root / "docs");
        write_file(m_scope_root / "docs" / "a b#ü.txt", "x");
        fs::create_directories(m_root / "outside");
        write_file(m_root / "outside" / "secret.txt", "x");
        // link-out lies inside the scope by name but resolves outside it, which exercises the
        // real-path check.
        fs::create_directory_symlink(m_root / "outside", m_scope_root / "link-out");
        register_with_bus(m_bus.address());
    }

    void register_with_bus(const std::string& address) {
        // Resets the registry before registering, so calling this again replaces the commands
        // rather than adding them twice.
        m_registry = CommandRegistry();
        OpenerDesktop desktop;
        desktop.launch_uri = [this](const std::string& uri) -> Result<void> {
            m_launched.push_back(uri);
            if (m_launch_error)
                return fail(*m_launch_error);
            return {};
        };
        // Without a dbus-daemon the address points at a socket that does not exist, so ShowItems
        // always fails and reveal takes its fallback.
        desktop.bus_address = address.empty() ? "unix:path=/nonexistent/bus" : address;
        register_opener_plugin_with(m_registry, PathScope{{m_scope_root.string()}}, desktop);
    }
    std::string in_scope(const std::string& relative) { return (m_scope_root / relative).string(); }

    TempDir m_temp{"opener"};
    PrivateBus m_bus;
    fs::path m_root;
    fs::path m_scope_root;
    CommandRegistry m_registry;
    std::vector<std::string> m_launched;
    std::optional<std::string> m_launch_error;
};

TEST_F(OpenerPluginTest, OpenUrlLaunchesOnlyTheAllowedKinds) {
    // Each of these is refused: wrong schemes, schemes with nothing after them, a leading space,
    // an embedded line break, a bare program path and an option-like argument.
    for (const std::string refused :
         {"javascript:alert(1)", "file:///etc/passwd", "http://", "https://", "mailto:", "tel:",
          "data:text/html,<script>x</script>", "ftp://example.com/", " https://example.com",
          "https://example.com/\r\nX: y", "/usr/bin/xterm", "-e https://example.com"}) {
        SCOPED_TRACE(refused);
        auto result = m_registry.call("plugin:opener|open_url", {{"url", refused}});
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), "The URL " + refused + " is not allowed.");
    }
    EXPECT_TRUE(m_launched.empty());

    // Allowed URLs reach the launcher exactly as written, spaces in the query included, and in
    // call order.
    const std::vector<std::string> allowed = {"https://example.com/pricing?ref=a b",
                                              "http://127.0.0.1:8787/r/ABC", "mailto:a@b.vn",
                                              "tel:+84901234567"};
    for (const auto& url : allowed)
        EXPECT_TRUE(m_registry.call("plugin:opener|open_url", {{"url", url}})) << url;
    EXPECT_EQ(m_launched, allowed);
}

TEST_F(OpenerPluginTest, PathsOutsideTheScopeAreRefusedAndNothingIsLaunched) {
    // Refusals covered: outside absolute paths, .. and . segments, a link leading out, a missing
    // file, a relative path, an empty one, an embedded NUL with a three-character tail, and the
    // scope root itself.
    const std::vector<std::string> refused = {
        "/etc/passwd",
        (m_root / "outside" / "secret.txt").string(),
        in_scope("docs/../../outside/secret.txt"),
        in_scope("./docs"),
        in_scope("link-out/secret.txt"), // a link that leads outside
        in_scope("docs/missing.txt"),
        "docs/a.txt",
        "",
        in_scope("docs") + std::string("\0/x", 3),
        m_scope_root.string(), // the root itself is not inside
    };
    for (const auto& path : refused) {
        SCOPED_TRACE(testing::PrintToString(path));
        auto opened = m_registry.call("plugin:opener|open_path", {{"path", path}});
        ASSERT_FALSE(opened);
        // Every refusal starts with "The path " followed by the path and a space.
        EXPECT_EQ(opened.error().rfind("The path " + path + " ", 0), 0u) << opened.error();

        auto revealed =
            run_deferred(m_registry, "plugin:opener|reveal_item_in_dir", {{"path", path}});
        ASSERT_TRUE(revealed);
        ASSERT_FALSE(*revealed);
        // reveal_item_in_dir must refuse with the very same sentence and launch nothing.
        EXPECT_EQ(revealed->error(), opened.error());
    }
    EXPECT_TRUE(m_launched.empty());
}

TEST_F(OpenerPluginTest, OpenPathLaunchesTheFileUri) {
    ASSERT_TRUE(m_registry.call("plugin:opener|open_path", {{"path", in_scope("docs/a b#ü.txt")}}));
    // Space, # and ü are percent-encoded, the last as its two UTF-8 bytes.
    EXPECT_EQ(m_launched,
              std::vector<std::string>{"file://" + in_scope("docs/a%20b%23%C3%BC.txt")});

    m_launch_error = "No application is registered as handling this file";
    // A directory in scope is opened too; the launcher's own message follows the path as written.
    auto failed = m_registry.call("plugin:opener|open_path", {{"path", in_scope("docs")}});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "Couldn't open " + in_scope("docs") +
                                  ": No application is registered as handling this file");
}

TEST_F(OpenerPluginTest, RevealAsksTheFileManagerToShowTheItem) {
    if (m_bus.address().empty())
        GTEST_SKIP() << "dbus-daemon is not available";
    FakeService file_manager(m_bus.address(), "org.freedesktop.FileManager1",
                             "/org/freedesktop/FileManager1", kFileManagerXml, nullptr);
    ASSERT_TRUE(file_manager.ready());

    auto revealed = run_deferred(m_registry, "plugin:opener|reveal_item_in_dir",
                                 {{"path", in_scope("docs/a b#ü.txt")}});
    ASSERT_TRUE(revealed);
    ASSERT_TRUE(*revealed) << revealed->error();
    ASSERT_EQ(file_manager.calls().size(), 1u);
    GVariantIter* uris = nullptr;
    const gchar* startup_id = nullptr;
    // Unpacks the URI list and the startup id, which the plugin sends empty.
    g_variant_get(file_manager.calls()[0].parameters.get(), "(as&s)", &uris, &startup_id);
    std::vector<std::string> shown;
    const gchar* uri = nullptr;
    while (g_variant_iter_next(uris, "&s", &uri))
        shown.emplace_back(uri);
    g_variant_iter_free(uris);
    EXPECT_EQ(shown, std::vector<std::string>{"file://" + in_scope("docs/a%20b%23%C3%BC.txt")});
    EXPECT_STREQ(startup_id, "");
    EXPECT_TRUE(m_launched.empty());
}

TEST_F(OpenerPluginTest, RevealWithoutAFileManagerOpensTheFolder) {
    // No file manager is on the bus, so ShowItems fails and the plugin opens the file's folder,
    // docs, instead.
    auto revealed = run_deferred(m_registry, "plugin:opener|reveal_item_in_dir",
                                 {{"path", in_scope("docs/a b#ü.txt")}});
    ASSERT_TRUE(revealed);
    ASSERT_TRUE(*revealed) << revealed->error();
    EXPECT_EQ(m_launched, std::vector<std::string>{"file://" + in_scope("docs")});

    m_launch_error = "no file manager";
    // Revealing docs itself falls back to its parent, the scope root; with the launcher failing,
    // the error names the path and carries the launcher's message.
    revealed =
        run_deferred(m_registry, "plugin:opener|reveal_item_in_dir", {{"path", in_scope("docs")}});
    ASSERT_TRUE(revealed);
    ASSERT_FALSE(*revealed);
    EXPECT_EQ(revealed->error(),
              "Couldn't show " + in_scope("docs") + " in its folder: no file manager");
}

} // namespace
} // namespace korvane
