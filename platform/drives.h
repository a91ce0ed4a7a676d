// DOS drives over host directories: drives A..Z exist when they have a root
// (settings.drive_roots); each keeps its own current directory, a host path.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The host path that a DOS or host path names. '\' and '/' both separate.
// "X:\..." is taken from drive X's root, "X:..." from X's current directory,
// with "." and ".." resolved by name and never above the drive's root.
// Without a drive letter it is a host path, '\' read as '/': absolute, or
// relative to the process's current directory. A drive letter that is no
// drive gives "", which every host call rejects with ENOENT.
std::string host_path(std::string_view path);

// Builds the drive table afresh from runtime().settings: drive C current,
// its current directory the process's, every other drive at its root.
// Done at start-up, and by tests after changing the settings.
void reset_drives();

// The current drive, 0 for A.
int current_drive();

// A drive's current directory (a host path); "" for a letter that is no drive.
std::string drive_directory(int drive);

}  // namespace platform
