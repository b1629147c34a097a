#pragma once
// The desktop web-view shell: one window with one web view showing the embedded UI, the app and
// asset protocols, and the invoke bridge to the command registry. The platform backend lives in
// a folder of its own (linux/); nothing here names a toolkit type.

#include "host/core/command_registry.hpp"
#include "host/shell/asset_table.hpp"
#include "host/shell/scope.hpp"

#include <functional>
#include <memory>
#include <string>

namespace korvane {

struct WindowConfig {
    std::string label = "main";
    std::string title;
    int width = 1100; // inner size when not maximised, logical pixels
    int height = 720;
    int min_width = 860;
    int min_height = 560;
    bool decorated = false;
    bool start_maximized = true;
};

enum class Automation { Off, On };

// Everything the shell needs to start, built once before the window opens.
struct AppContext {
    std::string product_name;
    std::string version;
    std::string identifier;
    std::string entry_url;
    std::string app_data_dir;
    std::string api_base;
    WindowConfig window;
    PathScope asset_scope;
    AssetTable assets;
    Automation automation = Automation::Off;
    // Called once, when the entry page has loaded and the view has drawn a frame (start-up
    // benchmarks). Empty in the program itself.
    std::function<void()> on_first_paint;
    // Start-up and frame benchmarks: a script watching the page from a world of its own, and
    // where its messages go. Empty in the program itself.
    std::string bench_script;
    std::function<void(const std::string&)> on_bench_message;
};

class Shell {
  public:
    virtual ~Shell() = default;
    // Opens the main window, loads the entry page and runs the event loop until the window
    // closes. Registers the window, dialog and app-information operations into `registry`.
    // Main thread only.
    virtual Result<void> run(const AppContext& context, CommandRegistry& registry) = 0;
};

// The backend of this platform.
std::unique_ptr<Shell> create_platform_shell();

} // namespace korvane
