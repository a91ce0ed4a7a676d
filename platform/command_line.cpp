/*
 * Answers --help and --version on standard output and ends the program from there.
 * answer_help_or_version goes through the arguments in order and hands the text of the first match
 * to print_and_end, which writes it, flushes it and ends the program with a status that tells
 * whether the text got out. Control comes back to the caller only when neither option was found
 * before "--" or the end of the arguments.
 */
#include "platform/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/ending.h"

namespace platform {

namespace {

// The installed command's name and the version come from the build.
constexpr char help_text[] =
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
    "example menu.\n"
    "\n"
    "Settings (environment variables):\n"
    "  MENU            where menu.dat is: $MENU followed by menu.dat\n"
    "  MENU_DISPLAY    window (default), fullscreen (the default in kiosk use) or\n"
    "                  headless\n"
    "  MENU_SCRIPT     the input script of a headless run\n"
    "  MENU_TRACE      a file that gets one line for each event, appended\n"
    "  MENU_ADAPTER    vga (640 x 480, default), ega (640 x 350), or any other name\n"
    "                  for an adapter without a driver\n"
    "  MENU_MOUSE      1 (default), or 0 for no mouse driver\n"
    "  MENU_MESSAGE_BOX 1 (default): a message that ends the program also shows in a\n"
    "                  box when standard error is not a terminal (not headless or\n"
    "                  in kiosk use); 0 for none\n"
    "  MENU_SHELL      the command interpreter (default /bin/sh)\n"
    "  MENU_DRIVE_A ... MENU_DRIVE_Z\n"
    "                  the directory that is the root of that drive (C: is /)\n"
    "  MENU_POLL_RATE  input polls a second, 0 unpaced (default 21700 in a window,\n"
    "                  0 headless)\n"
    "  MENU_SCALE      the window's size in whole multiples of the screen\n"
    "                  (default the largest that fits)\n"
    "  MENU_FAR_HEAP   bytes that the cell image buffer may take (default unlimited)\n"
    "  MENU_KIOSK      1 for kiosk use: Esc, the exit cell, closing the window,\n"
    "                  Insert and F2 do nothing, menu.dat is only read, a click\n"
    "                  wakes the blank screen, and the arrow keys and Enter (or a\n"
    "                  game controller) choose; 0 (default) for none of this\n"
    "  MENU_CONSOLE    where commands and the wait prompt show: terminal (the streams\n"
    "                  the launcher was given; the default when standard input and\n"
    "                  output are both terminals, and headless) or window (a text\n"
    "                  screen of the display's own, in the window while the menu\n"
    "                  is not; the default otherwise)\n"
    "\n"
    "Exit status:\n"
    "   0  --help or --version\n"
    "  69  Esc, the exit cell; graphics, the cell image buffer, the mouse or the\n"
    "      command interpreter could not start\n"
    "   1  Ctrl-C in a text field of the editors\n"
    "  74  the data file could not be written\n"
    "   2  a setting has a value not of its form, or MENU_TRACE cannot be opened\n"
    "   3  headless: the input script ran out\n"
    " 143  SIGTERM ended the launcher (a waiting entry's command gets it first)\n"
    " 129  SIGHUP, the same\n"
    "  and the command's own status when a non-waiting entry's command ends.\n"
    "\n"
    "Full documentation: man " MENU_COMMAND "\n";

// Neighbouring string literals are joined at compile time, so MENU_COMMAND and MENU_VERSION must
// be macros that expand to string literals; a constexpr variable would not compile here.
constexpr char version_text[] = MENU_COMMAND " " MENU_VERSION "\n";

// Both paths finish in end_program, so the scan that called this never goes on to a second option.
[[noreturn]] void print_and_end(std::string_view text)
{
    // Standard output may be buffered, so a full count from fwrite shows only that the text was
    // accepted. The result is kept instead of acted on, so that the flush runs in either case.
    bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    // fflush stands first in the condition so that a short write does not skip it. On a full disk,
    // fwrite can take the whole text into the buffer and the error then appears only at the flush.
    if (std::fflush(stdout) != 0 || !written)
        end_program(ExitStatus::io_error, std::string("write error: ") + std::strerror(errno));
    end_program(ExitStatus::answered);
}

}  // namespace

// Arguments are compared whole, so "-h" or "--help=x" matches nothing and is passed over.
void answer_help_or_version(int argc, char** argv)
{
    // argv[0] is not an option, so the scan starts at 1; with argc 0 the loop does not run at all.
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        std::string_view arg = argv[i];
        // Everything after "--" is left unread: "-- --help" prints nothing, while "--help --"
        // still prints the help.
        if (arg == "--")
            return;
        if (arg == "--help")
            print_and_end(help_text);
        // The order of the arguments decides, not the order of these tests: "--version --help"
        // prints the version alone.
        if (arg == "--version")
            print_and_end(version_text);
    }
}

}  // namespace platform
