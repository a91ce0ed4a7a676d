// Snapshots of the screen as shown: a PNG image or a text dump.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "platform/base/geometry.h"

namespace platform {

// Writes `shown` (colour numbers 0..15 as shown, row by row, size.width a
// row) to path: a PNG in the standard palette when the name ends in ".png",
// otherwise a text dump of one line per row and one lower-case hex digit per
// pixel. The reason when it could not be written.
std::optional<std::string> write_snapshot(const std::filesystem::path& path, gfx::Size size,
                                          std::span<const std::uint8_t> shown);

}  // namespace platform
