#pragma once
// One asynchronous method call on a message bus, for the plug-ins that talk to desktop services.
// Main thread only: the answer arrives on the calling thread's main context.

#include "host/core/result.hpp"
#include "host/shell/linux/glib_ptr.hpp"

#include <functional>
#include <string>

namespace korvane {

struct BusMethodCall {
    std::string bus_address; // empty: the session bus
    std::string destination;
    std::string object_path;
    std::string interface_name;
    std::string method;
    GVariantPtr parameters; // a tuple; a floating value is sunk, so g_variant_new() can be given
    const GVariantType* reply_type = nullptr; // nullptr: any reply
    int timeout_ms = 10000;
};

// `done` receives the reply, or the error's message on one line (without the remote error
// name that GDBus puts in front of it).
void call_bus_method(BusMethodCall call, std::function<void(Result<GVariantPtr>)> done);

} // namespace korvane
