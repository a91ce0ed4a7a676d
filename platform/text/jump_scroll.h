// A jump scroll: of plain text (printable ASCII, CR, LF and TAB), followed
// by more line feeds than a screen and the lines kept above it hold, the
// leading part never shows: every line it writes has scrolled out of the
// screen and out of the kept lines by the time the text is read to its end.
// Such a part need not be read at all.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

constexpr bool is_plain_text(char c) { return (c >= 0x20 && c < 0x7f) || c == '\r' || c == '\n' || c == '\t'; }

// How many of the first bytes are plain.
std::size_t plain_prefix(std::string_view bytes);

// The line feeds that scroll out of sight all that a terminal of the given
// rows, which keeps kept_lines above them, showed and kept, its cursor on
// any row within a scrolling region of the whole screen: rows - 1 bring the
// cursor to the bottom row, and each one after that scrolls a line off the top.
constexpr std::size_t line_feeds_out_of_sight(int rows, int kept_lines)
{
    return static_cast<std::size_t>(rows - 1 + rows + kept_lines);
}

// How many of plain's first bytes such a terminal need not read: those
// before a CR (which then takes the cursor to the first column, wherever it
// was) that line_feeds line feeds follow. 0 when there is no such CR.
std::size_t unseen_prefix(std::string_view plain, std::size_t line_feeds);

// Where in bytes the next plain text begins that holds at least line_feeds
// line feeds or ends the bytes; bytes.size() when none does.
std::size_t next_plain_text(std::string_view bytes, std::size_t line_feeds);

}  // namespace platform
