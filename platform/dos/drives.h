// DOS drives over host directories: drives A..Z exist when they have a root
// (settings.drive_roots); each keeps its own current directory, a host path.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/constants.h"
#include "platform/settings/settings.h"

namespace platform {

// A directory that chdir could not make current: as the program named it, and why.
struct FailedChange {
    std::string path;
    int error = 0;
};

struct DriveTable {
    std::array<std::string, drive_count> roots;        // absolute; "" for no drive
    std::array<std::string, drive_count> directories;  // each drive's current directory
    int current = drive_c;
    std::optional<FailedChange> failed_change;         // the last chdir's, while it failed

    // No drives at all.
    DriveTable() = default;
    // The drives of these roots (relative ones from the process's current
    // directory): drive C current, its current directory the process's,
    // every other drive at its root.
    explicit DriveTable(const DriveRoots& given);
};

// The host path that a DOS or host path names. '\' and '/' both separate.
// "X:\..." is taken from drive X's root, "X:..." from X's current directory,
// with "." and ".." resolved by name and never above the drive's root.
// Without a drive letter it is a host path, '\' read as '/': absolute, or
// relative to the process's current directory. A drive letter that is no
// drive gives "", which every host call rejects with ENOENT.
std::string host_path(std::string_view path);

// The failure of the last chdir, taken: a command meant to run in that
// directory is not started anywhere else (spawnl).
std::optional<FailedChange> take_failed_change();

// The current drive, 0 for A.
int current_drive();

// A drive's current directory (a host path); "" for a letter that is no drive.
std::string drive_directory(int drive);

}  // namespace platform
