/*
 * Runs the notification commands against a fake Notify service on a private message bus and checks
 * the exact arguments it receives, the sentences the caller gets when no service or no bus
 * answers, and the fixed permission answers. Tests that need the private bus skip when no
 * dbus-daemon could be started.
 */
#include "host/shell/linux/notification_plugin.hpp"
#include "host/shell/linux/private_bus_for_tests.hpp"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using testing_support::FakeService;
using testing_support::PrivateBus;
using testing_support::run_deferred;

// Introspection data for the fake service: one Notify method with the eight inputs and the single
// uint32 output that matches the plugin's expected reply type.
constexpr const char* kNotificationsXml = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
  </interface>
</node>)";

class NotificationPluginTest : public testing::Test {
  protected:
    void SetUp() override {
        if (m_bus.address().empty())
            GTEST_SKIP() << "dbus-daemon is not available";
        register_notification_plugin_on_bus(m_registry, m_bus.address());
    }

    PrivateBus m_bus;
    CommandRegistry m_registry;
};

TEST_F(NotificationPluginTest, NotifyReachesTheNotificationService) {
    // The fake answers every call with id 7 and records what it received; the plugin drops the id,
    // so the command's answer stays null.
    FakeService service(m_bus.address(), "org.freedesktop.Notifications",
                        "/org/freedesktop/Notifications", kNotificationsXml,
                        g_variant_new("(u)", 7u));
    ASSERT_TRUE(service.ready());

    struct Case {
        Json args;
        std::string summary;
        std::string body;
    };
    for (const auto& test : std::vector<Case>{
             {{{"title", "Đã lưu"}, {"body", "Hóa đơn INV-001 đã được lưu."}},
              "Đã lưu",
              "Hóa đơn INV-001 đã được lưu."},
             {{{"title", "Title only"}}, "Title only", ""},
         }) {
        SCOPED_TRACE(test.args.dump());
        auto answer = run_deferred(m_registry, "plugin:notification|notify", test.args);
        ASSERT_TRUE(answer);
        ASSERT_TRUE(*answer) << answer->error();
        EXPECT_EQ(answer->value(), Json(nullptr));

        ASSERT_FALSE(service.calls().empty());
        const auto& call = service.calls().back();
        EXPECT_EQ(call.method, "Notify");
        const gchar* app_name = nullptr;
        // Seeded with 99 so that reading 0 proves g_variant_get really wrote the field.
        guint32 replaces_id = 99;
        const gchar* icon = nullptr;
        const gchar* summary = nullptr;
        const gchar* body = nullptr;
        GVariantIter* actions = nullptr;
        GVariantIter* hints = nullptr;
        gint32 timeout = 0;
        // The &s codes borrow strings from the recorded parameters, which outlive this iteration;
        // the as and a{sv} codes hand out new iterators that are freed below.
        g_variant_get(call.parameters.get(), "(&su&s&s&sasa{sv}i)", &app_name, &replaces_id, &icon,
                      &summary, &body, &actions, &hints, &timeout);
        EXPECT_STREQ(app_name, "Korvane");
        EXPECT_EQ(replaces_id, 0u);
        EXPECT_STREQ(icon, "");
        EXPECT_EQ(summary, test.summary);
        // With no body argument the plugin sends an empty string rather than leaving the field
        // out.
        EXPECT_EQ(body, test.body);
        EXPECT_EQ(g_variant_iter_n_children(actions), 0u);
        EXPECT_EQ(g_variant_iter_n_children(hints), 0u);
        EXPECT_EQ(timeout, -1);
        g_variant_iter_free(actions);
        g_variant_iter_free(hints);
    }
    // One recorded call per case: each notify sends exactly one message.
    EXPECT_EQ(service.calls().size(), 2u);
}

TEST_F(NotificationPluginTest, WithoutANotificationServiceNotifyFailsWithASentence) {
    // No fake is registered here, so the bus itself rejects the call for the missing service name.
    auto answer = run_deferred(m_registry, "plugin:notification|notify", {{"title", "Hello"}});
    ASSERT_TRUE(answer) << "no answer";
    ASSERT_FALSE(*answer);
    const std::string prefix = "Couldn't show the notification: ";
    EXPECT_EQ(answer->error().rfind(prefix, 0), 0u) << answer->error();
    EXPECT_NE(answer->error().find("org.freedesktop.Notifications"), std::string::npos)
        << answer->error();
    // The remote error name is expected to be stripped, leaving a sentence fit for the user.
    EXPECT_EQ(answer->error().find("GDBus.Error"), std::string::npos) << answer->error();
}

TEST(NotificationPlugin, UnreachableBusFailsWithASentence) {
    CommandRegistry registry;
    // A socket path that does not exist, so the connection fails before any call is made.
    register_notification_plugin_on_bus(registry, "unix:path=/nonexistent/korvane-test-bus");
    auto answer = run_deferred(registry, "plugin:notification|notify", {{"title", "Hello"}});
    ASSERT_TRUE(answer) << "no answer";
    ASSERT_FALSE(*answer);
    EXPECT_EQ(answer->error().rfind("Couldn't show the notification: ", 0), 0u) << answer->error();
}

TEST(NotificationPlugin, PermissionIsAlwaysGranted) {
    CommandRegistry registry;
    // The session-bus variant is enough here: none of these three commands touches the bus.
    register_notification_plugin(registry);
    EXPECT_EQ(registry.call("plugin:notification|is_permission_granted", {}).value(), Json(true));
    EXPECT_EQ(registry.call("plugin:notification|request_permission", {}).value(), "granted");
    EXPECT_EQ(registry.call("plugin:notification|permission_state", {}).value(), "granted");
}

} // namespace
} // namespace korvane
