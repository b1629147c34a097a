// list_dir over a folder of many files, against `find DIR -maxdepth 1 -printf '%s %T@\n'` on the
// same folder in the same run. The command's time includes writing its JSON answer, which is
// what crosses the bridge.
// Usage: list_dir_bench [FILES] [RUNS]

#include "host/commands/fs_commands.hpp"
#include "host/shell/linux/gio_trash.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename F> double time_ms(F&& f) {
    auto start = Clock::now();
    f();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    int files = argc > 1 ? std::atoi(argv[1]) : 100000;
    int runs = argc > 2 ? std::atoi(argv[2]) : 7;
    fs::path dir = fs::temp_directory_path() / ("korvane-listdir-" + std::to_string(files));
    if (!fs::exists(dir / "done")) {
        fs::create_directories(dir);
        for (int i = 0; i < files; ++i) {
            std::string name = (dir / ("file-" + std::to_string(i) + ".txt")).string();
            int fd = ::open(name.c_str(), O_CREAT | O_WRONLY, 0644);
            if (fd >= 0) {
                (void)!::write(fd, "x", 1);
                ::close(fd);
            }
        }
        ::close(::open((dir / "done").c_str(), O_CREAT | O_WRONLY, 0644));
    }

    korvane::CommandRegistry registry;
    korvane::GioTrash trash;
    korvane::register_fs_commands(registry, trash);
    korvane::Json args{{"path", dir.string()}};

    std::string find = "find '" + dir.string() + "' -maxdepth 1 -printf '%s %T@\\n' > /dev/null";
    std::vector<double> ours;
    std::vector<double> peer;
    std::size_t entries = 0;
    for (int i = 0; i < runs; ++i) {
        ours.push_back(time_ms([&] {
            // What the bridge runs: decode, list, and the answer's JSON text.
            const korvane::Command* command = registry.find("list_dir");
            auto decoded = registry.decode(*command, args);
            auto text = registry.run_as_text(*command, decoded.value());
            if (!text)
                std::abort();
            entries = static_cast<std::size_t>(std::count(text->begin(), text->end(), '{'));
        }));
        peer.push_back(time_ms([&] {
            if (std::system(find.c_str()) != 0)
                std::abort();
        }));
    }
    double a = median(ours);
    double b = median(peer);
    std::printf("list_dir of %zu entries: median %.1f ms; find: median %.1f ms; ratio %.2fx\n",
                entries, a, b, a / b);
    return 0;
}
