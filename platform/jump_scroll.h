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

// How many of the first bytes are plain; how many of the last.
std::size_t plain_prefix(std::string_view bytes);
std::size_t plain_suffix(std::string_view bytes);

// How many of plain's first bytes need not be read by a terminal of the
// given rows that keeps kept_lines above them, whose cursor is within a
// scrolling region of the whole screen: the text before a CR (which then
// takes the cursor to the first column, wherever it was) that is followed
// by enough line feeds to take the cursor from any row to the bottom and
// then scroll every row that was on the screen out of the screen and out
// of the kept lines. 0 when there is no such CR.
std::size_t unseen_prefix(std::string_view plain, int rows, int kept_lines);

}  // namespace platform
