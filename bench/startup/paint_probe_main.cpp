// The real program's start-up, reporting its first painted frame. With --exit it quits then;
// otherwise it keeps running (for memory readings). With --bench-script PATH the script watches
// the page from a world of its own and its messages are printed as "bench …" lines.

#include "bench/startup/bench_args.hpp"
#include "bench/startup/first_paint.hpp"
#include "host/app/app.hpp"
#include "host/shell/linux/start_trace.hpp"

#include <cstring>
#include <gtk/gtk.h>

int main(int argc, char** argv) {
    korvane::start_trace("main");
    bool exit_after_paint = argc > 1 && std::strcmp(argv[1], "--exit") == 0;
    auto services = korvane::create_host_services(); // outlives the registry that uses it
    auto registry = korvane::create_registry_with_plugins(korvane::kApiBase);
    auto context = korvane::build_app_context({});
    if (!context)
        return 101;
    korvane::start_trace("context-built");
    context->on_first_paint = [exit_after_paint] {
        korvane::bench::report_first_paint();
        if (exit_after_paint)
            gtk_main_quit();
    };
    context->bench_script =
        korvane::bench::read_script(korvane::bench::flag_value(argc, argv, "--bench-script"));
    context->on_bench_message = korvane::bench::print_bench_message;
    korvane::register_host_commands(*registry, context.value(), services);
    auto shell = korvane::create_platform_shell();
    return shell->run(context.value(), *registry) ? 0 : 1;
}
