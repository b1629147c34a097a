#include "host/shell/linux/gio_trash.hpp"

#include "host/shell/linux/glib_ptr.hpp"

namespace korvane {

Result<void> GioTrash::move_to_trash(const std::vector<std::string>& paths) {
    // One item that cannot go does not keep the others back; the sentence names each one left.
    std::string left;
    std::size_t failed = 0;
    for (const auto& path : paths) {
        GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
        GErrorPtr error;
        if (g_file_trash(file.get(), nullptr, error.out()))
            continue;
        ++failed;
        left += (left.empty() ? "" : "; ") + one_line(error.get());
    }
    if (failed == 0)
        return {};
    return fail(std::to_string(failed) + " of " + std::to_string(paths.size()) +
                (paths.size() == 1 ? " item was" : " items were") + " not moved: " + left);
}

std::string GioTrash::home_trash_dir() const {
    return std::string(g_get_user_data_dir()) + "/Trash";
}

} // namespace korvane
