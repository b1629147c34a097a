// Start-up: register the plug-ins and host commands, build the application context on a thread
// with an 8 MiB stack, then run the shell until the main window closes.

#include "host/app/app.hpp"
#include "host/app/single_instance.hpp"
#include "host/core/identity.hpp"
#include "host/shell/linux/instance_watch.hpp"
#include "host/shell/linux/start_trace.hpp"

#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <string>
#include <utility>
#include <vector>

namespace {

struct ContextJob {
    korvane::StartOptions options;
    korvane::Result<korvane::AppContext> context = korvane::fail("not built");
};

void* build_context_thread(void* data) {
    auto* job = static_cast<ContextJob*>(data);
    job->context = korvane::build_app_context(job->options);
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    korvane::start_trace("main");
    ContextJob job;
    auto options = korvane::parse_start_arguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!options) {
        std::fprintf(stderr, "%s\n", options.error().c_str());
        return 2;
    }
    job.options = std::move(*options);

    // One program per data folder: a second start brings the first one's window to the front
    // and ends, so that two programs never write the same files.
    auto claim = korvane::claim_data_folder(korvane::app_data_dir(), std::chrono::seconds(15));
    if (!claim) {
        std::fprintf(stderr, "%s\n", claim.error().c_str());
        return 1;
    }
    if (!claim->primary) {
        std::fputs("Korvane is already running; its window was brought to the front.\n", stderr);
        return 0;
    }
    korvane::remove_leftover_temporary_files(korvane::app_data_dir());

    // Before the registry, which holds references to them: a body still running on a worker
    // when the program ends early (no display) reads the keychain through them to the last.
    auto services = korvane::create_host_services();
    auto registry = korvane::create_registry_with_plugins(job.options.api_base);

    // The context is large to build; give it a stack of its own rather than trust the main one.
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_t thread;
    if (pthread_attr_setstacksize(&attr, 8u << 20) != 0 ||
        pthread_create(&thread, &attr, build_context_thread, &job) != 0) {
        std::fputs("unable to create thread with 8MiB stack\n", stderr);
        std::exit(1);
    }
    pthread_attr_destroy(&attr);
    pthread_join(thread, nullptr);
    if (!job.context) {
        std::fprintf(stderr, "creating the generated context failed: %s\n",
                     job.context.error().c_str());
        return 101;
    }
    korvane::register_host_commands(*registry, job.context.value(), services);
    korvane::start_trace("context-built");

    auto shell = korvane::create_platform_shell();
    korvane::watch_instance_requests(*claim->primary, [&registry] {
        (void)registry->call("plugin:window|show", korvane::Json::object());
    });
    auto ran = shell->run(job.context.value(), *registry);
    // Closing: a start from now on waits for the lock instead of asking this program.
    korvane::stop_watching_instance();
    claim->primary->stop_listening();
    if (!ran) {
        std::fprintf(stderr, "running the application failed: %s\n", ran.error().c_str());
        return 1;
    }
    return 0;
}
