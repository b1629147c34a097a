#pragma once
// The Trash through GIO, which follows the freedesktop trash layout, so items can be put back
// from the file manager.

#include "host/shell/trash.hpp"

namespace korvane {

class GioTrash final : public Trash {
  public:
    // Trashes the items in order and stops at the first failure; the items before it stay in
    // the Trash.
    Result<void> move_to_trash(const std::vector<std::string>& paths) override;
    // "$XDG_DATA_HOME/Trash", as GLib reads it at the first use.
    std::string home_trash_dir() const override;
};

} // namespace korvane
