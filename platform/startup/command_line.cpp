/*
 * Answers --help and --version and ends the program, or returns so that start-up goes on. The help
 * is a fixed head and tail around two lists built from settings_table and exit_status_table, so a
 * row added there appears without a change here. append_item lays out each row, and print_and_end
 * writes the finished text and picks the status by whether the output got through.
 */
#include "platform/startup/startup.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/settings/ending.h"
#include "platform/settings/settings_table.h"

namespace platform {

namespace {

// The installed command's name and the version come from the build.
constexpr char help_start[] =
    "Usage: " MENU_COMMAND " [--help | --version]\n"
    "A full-screen, mouse-driven program launcher: 30 entries in a grid of 6 x 5\n"
    "cells under a title bar, on a 16-colour 640 x 480 screen. Click an entry to\n"
    "run its command in its directory; Esc or the exit cell ends the launcher.\n"
    "\n"
    "Options:\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "  Any other argument is ignored.\n"
    "\n"
    "Keys at the menu:\n"
    "  Esc        end the launcher (status 69)\n"
    "  Alt+Enter  switch between window and full screen\n"
    "  Insert     edit the entry under the pointer, or the title over the title bar\n"
    "  F1         show the help panel\n"
    "  F2         choose the background, box and text colours\n"
    "\n"
    "The menu is kept in the file $MENU followed by menu.dat (a directory in MENU\n"
    "needs its trailing /). When MENU is unset, " MENU_COMMAND " sets it to\n"
    "${XDG_CONFIG_HOME:-~/.config}/" MENU_COMMAND "/, made on first use with a copy of the\n"
    "example menu.\n";

constexpr char help_end[] = "Full documentation: man " MENU_COMMAND "\n";

constexpr std::size_t line_width = 79;

// An item of a list: its tag in the first column, then the text from
// column `text_column` on, wrapped at word ends. A tag too wide for the
// first column has a line of its own.
void append_item(std::string& out, std::string_view tag, std::string_view text, std::size_t text_column)
{
    std::string line = std::string(2, ' ') + std::string(tag);
    // At least one blank must part tag and text. With column 18, MENU_POLL_RATE takes 2 + 14
    // characters and fits; MENU_MESSAGE_BOX takes 2 + 16 and goes on its own line.
    if (line.size() + 1 > text_column) {
        out += line + "\n";
        line.clear();
    }
    // Pads after a short tag, or makes the whole indent when the tag was empty or already written
    // out.
    line.resize(text_column, ' ');
    bool first_word = true;
    for (std::size_t at = 0; at < text.size();) {
        // The last word has no blank after it: find gives npos, min turns that into the text's
        // size, and at then passes the end and stops the loop.
        std::size_t end = std::min(text.find(' ', at), text.size());
        std::string_view word = text.substr(at, end - at);
        // A line's first word is never wrapped, so a word wider than the line runs over the width
        // instead of leaving an empty line before it.
        if (!first_word && line.size() + 1 + word.size() > line_width) {
            out += line + "\n";
            line = std::string(text_column, ' ');
            first_word = true;
        }
        line += (first_word ? "" : " ") + std::string(word);
        first_word = false;
        at = end + 1;
    }
    out += line + "\n";
}

std::string help_text()
{
    constexpr std::size_t setting_column = 18;
    constexpr std::size_t status_column = 7;
    std::string out = help_start;
    out += "\nSettings (environment variables):\n";
    for (const SettingRow& row : settings_table) {
        append_item(out, row.name, row.help, setting_column);
        append_item(out, "", "values: " + std::string(row.values), setting_column);
        append_item(out, "", "default: " + std::string(row.default_value), setting_column);
    }
    out += "\nExit status:\n";
    for (const StatusRow& row : exit_status_table) {
        std::string number = std::to_string(row.status);
        // Right-aligns to three digits, so 0 lines up under the last digit of 143. The min keeps
        // the unsigned subtraction from wrapping round for a longer number.
        append_item(out, std::string(3 - std::min<std::size_t>(number.size(), 3), ' ') + number, row.when,
                    status_column);
    }
    out += "  A non-waiting entry's command that ends gives the launcher its own status.\n\n";
    out += help_end;
    return out;
}

// Becomes a string_view when passed on, which stops before the closing null, so that byte is not
// printed.
constexpr char version_text[] = MENU_COMMAND " " MENU_VERSION "\n";

[[noreturn]] void print_and_end(std::string_view text)
{
    // fwrite may only fill the buffer, so a full disk can first show at the flush. Flushing here,
    // not in exit, lets that failure change the status from 0 to 74.
    bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    if (std::fflush(stdout) != 0 || !written)
        end_program(ExitStatus::io_error, std::string("write error: ") + std::strerror(errno));
    end_program(ExitStatus::answered);
}

}  // namespace

void answer_help_or_version(int argc, char** argv)
{
    // Starts past the program's own name. With --version --help the version is printed, since
    // print_and_end does not return.
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--")
            return;
        if (arg == "--help")
            print_and_end(help_text());
        if (arg == "--version")
            print_and_end(version_text);
    }
}

}  // namespace platform
