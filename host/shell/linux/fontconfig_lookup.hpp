#pragma once
// The system's answers about fonts: the desktop's interface family from GTK's settings, and the
// families fontconfig matches.

#include "host/shell/ui_font.hpp"

#include <fontconfig/fontconfig.h>

namespace korvane {

// `config` is the configuration asked (nullptr: the process's own, as the engine uses). The
// desktop's family is read from GTK's settings, so GTK must be initialised when it is asked.
FontLookup fontconfig_lookup(FcConfig* config = nullptr);

} // namespace korvane
