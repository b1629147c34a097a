/*
 * Makes one asynchronous D-Bus method call. It gets the session bus or opens a connection to a
 * given address, sends the call, and hands the reply or an error text to done. The PendingCall
 * holding the call and the callback is released into each GLib callback and taken back by a
 * unique_ptr there, so it is freed after on_connected or on_reply runs.
 */
#include "host/shell/linux/bus_call.hpp"

#include <memory>

namespace korvane {
namespace {

struct PendingCall {
    BusMethodCall call;
    std::function<void(Result<GVariantPtr>)> done;
};

// Strips the remote error name that D-Bus prefixes to errors before turning the error into one
// line.
std::string error_text(GError* error) {
    if (error != nullptr)
        g_dbus_error_strip_remote_error(error);
    return one_line(error);
}

void on_reply(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<PendingCall> pending(static_cast<PendingCall*>(data));
    GErrorPtr error;
    GVariantPtr reply(
        g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, error.out()));
    if (!reply)
        return pending->done(fail(error_text(error.get())));
    pending->done(std::move(reply));
}

void send(GDBusConnection* connection, std::unique_ptr<PendingCall> pending) {
    const BusMethodCall& call = pending->call;
    g_dbus_connection_call(connection, call.destination.c_str(), call.object_path.c_str(),
                           call.interface_name.c_str(), call.method.c_str(), call.parameters.get(),
                           call.reply_type, G_DBUS_CALL_FLAGS_NONE, call.timeout_ms, nullptr,
                           on_reply, pending.release());
}

void on_connected(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<PendingCall> pending(static_cast<PendingCall*>(data));
    GErrorPtr error;
    GObjectPtr<GDBusConnection> connection(
        pending->call.bus_address.empty()
            ? g_bus_get_finish(result, error.out())
            : g_dbus_connection_new_for_address_finish(result, error.out()));
    if (!connection)
        return pending->done(fail(error_text(error.get())));
    // A private connection closes when its last reference goes, after the call has answered:
    // the pending call holds one.
    send(connection.get(), std::move(pending));
}

} // namespace

void call_bus_method(BusMethodCall call, std::function<void(Result<GVariantPtr>)> done) {
    // A floating parameter variant is sunk, so the call holds a real reference that the send does
    // not consume.
    if (call.parameters && g_variant_is_floating(call.parameters.get()))
        g_variant_ref_sink(call.parameters.get());
    auto pending = std::make_unique<PendingCall>(PendingCall{std::move(call), std::move(done)});
    // Copied out before ownership of pending passes to the callback.
    const std::string address = pending->call.bus_address;
    if (address.empty()) {
        g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_connected, pending.release());
        return;
    }
    g_dbus_connection_new_for_address(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, on_connected, pending.release());
}

} // namespace korvane
