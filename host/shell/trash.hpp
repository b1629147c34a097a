#pragma once
// The desktop's Trash: items moved there can be put back from the file manager.

#include "host/core/result.hpp"

#include <string>
#include <vector>

namespace korvane {

class Trash {
  public:
    virtual ~Trash() = default;
    // Moves every item it can; the sentence names each item that was not moved and why.
    virtual Result<void> move_to_trash(const std::vector<std::string>& paths) = 0;
    // The home Trash folder (holding "files" and "info"), where items of the home disk go.
    virtual std::string home_trash_dir() const = 0;
};

} // namespace korvane
