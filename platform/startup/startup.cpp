#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <unistd.h>

#include "platform/dos/runtime.h"
#include "platform/settings/ending.h"
#include "platform/settings/ending_messages.h"
#include "platform/settings/trace.h"
#include "platform/startup/module_loader.h"
#include "platform/startup/startup.h"

namespace platform {

namespace {

// The real path of the running executable, as DOS gives a program its full path.
std::string executable_path(const char* fallback)
{
    char buffer[PATH_MAX];
    if (::realpath("/proc/self/exe", buffer) == nullptr)
        return fallback;
    return buffer;
}

}  // namespace

void start_runtime(int argc, char** argv)
{
    answer_help_or_version(argc, argv);
    Runtime& r = runtime();
    // Console lines show at once, as on the DOS console, also when standard
    // output is a pipe or a file: the wait prompt before its wait, "Not
    // enough memory" before its pause.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    r.reset(load_settings());
    if (std::error_code error = r.trace.open(r.settings.trace))
        end_program(ExitStatus::bad_setting, "MENU_TRACE=" + quoted(r.settings.trace) +
                                                 " cannot be opened for appending: " + error.message());
    // A file-size limit makes a write fail with EFBIG instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    r.display = make_display(r.settings);
    // Started from a desktop entry, nobody sees standard error: a message
    // that ends the program shows in a box too. Never headless, where
    // scripts run, nor in kiosk use, where nobody may close it.
    if (r.settings.message_box && r.settings.display != DisplayKind::headless && !r.settings.kiosk &&
        !::isatty(STDERR_FILENO))
        keep_ending_messages(show_message_box_from_module);
    if (r.settings.console == ConsoleKind::window)
        r.text = std::make_unique<TextScreen>(r.picture);
    if (argc > 0) {
        // argv[0] points here for the whole run.
        static std::string program_path;
        program_path = executable_path(argv[0]);
        argv[0] = program_path.data();
    }
    trace_endings();
}

}  // namespace platform
