// Where the X input method keeps the compiled Compose table, so that each
// start after the first maps the table from there instead of reading and
// compiling it into its own memory.
#pragma once

#include <string>

namespace platform {

// The directory that keeps the compiled Compose table of the user whose
// home is `home`: menu/compose in `xdg_cache_home` when that is an absolute
// path (XDG_CACHE_HOME), else in ~/.cache, made private to the user when
// missing; empty when it cannot be made, or is not the user's alone (libX11
// would not use it then).
std::string compose_cache_directory(const std::string& home, const char* xdg_cache_home);

// What XCOMPOSECACHE is to name as the input method opens: that directory,
// where libX11 keeps the table for this user (not root, and not with other
// rights than their own) and they name no directory and have no
// ~/.compose-cache of their own; else "".
std::string compose_cache_to_name();

}  // namespace platform
