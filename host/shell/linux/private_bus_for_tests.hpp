#pragma once
// Test support: a message bus of the test's own (a dbus-daemon with no activatable services), a
// fake service on it, and a way to run the main loop until an answer arrives. Included by tests
// only.

#include "host/core/command_registry.hpp"
#include "host/shell/linux/glib_ptr.hpp"
#include "host/test_support/temp_dir.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gio/gio.h>
#include <optional>
#include <string>
#include <vector>

namespace korvane::testing_support {

class PrivateBus {
  public:
    PrivateBus() {
        const auto config = m_folder.path() / "bus.conf";
        // No <servicedir>: nothing is started on demand, so "no service" means no service.
        std::ofstream(config) << R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=)" << m_folder.path().string()
                              << R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
        const std::string config_arg = "--config-file=" + config.string();
        GErrorPtr error;
        m_daemon = GObjectPtr<GSubprocess>(
            g_subprocess_new(static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_PIPE |
                                                           G_SUBPROCESS_FLAGS_STDERR_SILENCE),
                             error.out(), "dbus-daemon", config_arg.c_str(), "--nofork",
                             "--print-address=1", nullptr));
        if (!m_daemon)
            return;
        GObjectPtr<GDataInputStream> lines(
            g_data_input_stream_new(g_subprocess_get_stdout_pipe(m_daemon.get())));
        GCharPtr line(g_data_input_stream_read_line(lines.get(), nullptr, nullptr, error.out()));
        if (line)
            m_address = line.get();
    }
    ~PrivateBus() {
        if (m_daemon) {
            g_subprocess_force_exit(m_daemon.get());
            g_subprocess_wait(m_daemon.get(), nullptr, nullptr);
        }
    }
    // Empty when the daemon could not be started.
    const std::string& address() const { return m_address; }

  private:
    // Holds the config and the socket; removed after the destructor has stopped the daemon.
    test_support::TempDir m_folder{"bus"};
    GObjectPtr<GSubprocess> m_daemon;
    std::string m_address;
};

inline GObjectPtr<GDBusConnection> connect_to(const std::string& address) {
    return GObjectPtr<GDBusConnection>(g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr));
}

// One object with one interface on a bus name of its own; records every method call and answers
// each with `answer` (which may be null for an empty reply).
class FakeService {
  public:
    struct Call {
        std::string method;
        GVariantPtr parameters;
    };

    FakeService(const std::string& address, const std::string& name, const std::string& path,
                const std::string& introspection_xml, GVariant* answer)
        : m_connection(connect_to(address)),
          m_answer(answer ? g_variant_ref_sink(answer) : nullptr) {
        if (!m_connection)
            return;
        GErrorPtr error;
        m_info = g_dbus_node_info_new_for_xml(introspection_xml.c_str(), error.out());
        if (m_info == nullptr)
            return;
        static const GDBusInterfaceVTable vtable = {
            &FakeService::on_method_call, nullptr, nullptr, {}};
        m_registration = g_dbus_connection_register_object(m_connection.get(), path.c_str(),
                                                           m_info->interfaces[0], &vtable, this,
                                                           nullptr, error.out());
        GVariantPtr owned(g_dbus_connection_call_sync(
            m_connection.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
            "org.freedesktop.DBus", "RequestName", g_variant_new("(su)", name.c_str(), 4u),
            G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, error.out()));
        m_ready = m_registration != 0 && owned;
    }
    ~FakeService() {
        if (m_registration != 0)
            g_dbus_connection_unregister_object(m_connection.get(), m_registration);
        if (m_info != nullptr)
            g_dbus_node_info_unref(m_info);
        if (m_connection)
            g_dbus_connection_close_sync(m_connection.get(), nullptr, nullptr);
    }
    FakeService(const FakeService&) = delete;
    FakeService& operator=(const FakeService&) = delete;

    bool ready() const { return m_ready; }
    const std::vector<Call>& calls() const { return m_calls; }

  private:
    static void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                               const gchar* method, GVariant* parameters,
                               GDBusMethodInvocation* invocation, gpointer data) {
        auto* self = static_cast<FakeService*>(data);
        self->m_calls.push_back({method, GVariantPtr(g_variant_ref(parameters))});
        g_dbus_method_invocation_return_value(
            invocation, self->m_answer ? g_variant_ref(self->m_answer.get()) : nullptr);
    }

    GObjectPtr<GDBusConnection> m_connection;
    GVariantPtr m_answer;
    GDBusNodeInfo* m_info = nullptr;
    guint m_registration = 0;
    bool m_ready = false;
    std::vector<Call> m_calls;
};

// Starts a deferred command and runs the default main context until it answers. A generous
// guard ends the wait if it never does, so a broken reply path fails instead of hanging.
inline std::optional<Result<Json>> run_deferred(const CommandRegistry& registry,
                                                const std::string& name, const Json& args) {
    const Command* command = registry.find(name);
    if (command == nullptr || command->runs_on != RunsOn::Deferred)
        return std::nullopt;
    auto decoded = registry.decode(*command, args);
    if (!decoded)
        return Result<Json>(fail(decoded.error()));
    std::optional<Result<Json>> answer;
    command->deferred_body(decoded.value(),
                           [&](Result<Json> result) { answer = std::move(result); });
    bool gave_up = false;
    guint guard = g_timeout_add_seconds(
        60,
        [](gpointer flag) {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &gave_up);
    while (!answer && !gave_up)
        g_main_context_iteration(nullptr, TRUE);
    if (!gave_up)
        g_source_remove(guard);
    return answer;
}

} // namespace korvane::testing_support
