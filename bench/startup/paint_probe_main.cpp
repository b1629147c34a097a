// The real program's start-up, reporting its first painted frame. With --exit it quits then;
// otherwise it keeps running (for memory readings).

#include "bench/startup/first_paint.hpp"
#include "host/app/app.hpp"

#include <cstring>
#include <gtk/gtk.h>

int main(int argc, char** argv) {
    bool exit_after_paint = argc > 1 && std::strcmp(argv[1], "--exit") == 0;
    auto registry = korvane::create_registry_with_plugins(korvane::kApiBase);
    auto context = korvane::build_app_context({});
    if (!context)
        return 101;
    context->on_first_paint = [exit_after_paint] {
        korvane::bench::report_first_paint();
        if (exit_after_paint)
            gtk_main_quit();
    };
    auto services = korvane::create_host_services();
    korvane::register_host_commands(*registry, context.value(), services);
    auto shell = korvane::create_platform_shell();
    return shell->run(context.value(), *registry) ? 0 : 1;
}
