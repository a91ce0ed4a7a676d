// How the platform ends the program: one named status for each reason, and
// one style of message, "menu: ..." on standard error.
#pragma once

#include <csignal>
#include <string>
#include <string_view>

namespace platform {

// The program's exit statuses. The launcher ends with 1, 69 and 74 itself;
// the platform ends with the others, 69 and 74.
enum class ExitStatus : int {
    answered = 0,          // --help or --version
    interrupted = 1,       // Ctrl-C in an editor's text field
    bad_setting = 2,       // a setting or the input script not of its form
    script_exhausted = 3,  // headless: the program asks for input the script does not have
    ended = 69,            // Esc, the exit cell, the window's close button, a failed start
    io_error = 74,         // the data file not read or written; the answer to --help not written
    ended_from_outside = 75,  // the window or the display's connection ended by another program
                              // while the display still runs: a temporary failure, worth a restart
};

// Every status the program ends with and when, as users see it, one row
// each: --help is made from this table, and the README's and the manual
// page's lists are held to it by a test. A non-waiting entry's command
// ending gives its own status besides these.
struct StatusRow {
    int status;
    std::string_view when;
};

inline constexpr StatusRow exit_status_table[] = {
    {static_cast<int>(ExitStatus::answered), "--help or --version"},
    {static_cast<int>(ExitStatus::interrupted), "Ctrl-C in a text field of the editors; nothing is saved"},
    {static_cast<int>(ExitStatus::bad_setting),
     "a setting has a value not of its form, MENU_TRACE cannot be opened for appending, or MENU_SCRIPT "
     "cannot be read or holds a step not of its form"},
    {static_cast<int>(ExitStatus::script_exhausted), "headless: the input script ran out while the program asked for input"},
    {static_cast<int>(ExitStatus::ended),
     "Esc, the exit cell or the window's close button (none of them in kiosk use); the X server went away; "
     "graphics, the cell image buffer, the mouse or the command interpreter could not start"},
    {static_cast<int>(ExitStatus::io_error),
     "the data file is there but could not be read, or could not be written (it is kept as it was); "
     "or the answer to --help or --version could not be written"},
    {static_cast<int>(ExitStatus::ended_from_outside),
     "the window was destroyed, or the connection to the display closed, by another program while the "
     "display still runs: a temporary failure"},
    {128 + SIGTERM, "SIGTERM ended the program (a waiting entry's command gets it first)"},
    {128 + SIGHUP, "SIGHUP ended the program, the same way"},
};

// How a display asks for the end of the program: it never ends it itself
// (the program would go while one of the display's own methods runs). The
// next input service carries the request out.
struct EndRequest {
    ExitStatus status;
    std::string message;  // none when empty
};

// "menu: " and the message, on a line of standard error.
void report(std::string_view message);

// Reports the message (none when empty) and ends the program with the status
// through exit: the streams are flushed and the trace gets "exit N".
[[noreturn]] void end_program(ExitStatus status, std::string_view message = {});

// Ends the program by a signal that ends a process (SIGTERM, SIGHUP) after
// the program has caught it: the streams are flushed, and its caller sees
// the program killed by the signal, which a shell reports as 128 + its
// number.
[[noreturn]] void end_by_signal(int signal);

// From start-up on, however the program ends through exit (the launcher's
// own exits included), the trace gets "exit N".
void trace_endings();

}  // namespace platform
