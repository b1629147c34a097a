#include "host/shell/linux/gio_trash.hpp"

#include "host/shell/linux/glib_ptr.hpp"

namespace korvane {

Result<void> GioTrash::move_to_trash(const std::vector<std::string>& paths) {
    for (const auto& path : paths) {
        GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
        GErrorPtr error;
        if (!g_file_trash(file.get(), nullptr, error.out()))
            return fail(one_line(error.get()));
    }
    return {};
}

} // namespace korvane
