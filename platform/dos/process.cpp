#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/drives.h"
#include "platform/dos/runtime.h"
#include "platform/dos/text_screen.h"
#include "platform/processes/exec_vector.h"
#include "platform/processes/foreground_job.h"
#include "platform/settings/ending.h"
#include "platform/settings/trace.h"

namespace platform {

namespace {

// The status of a command not started for its directory, as a shell's
// failed cd gives.
constexpr int refused_start_status = 1;

// The program and argument vector that a spawnl request starts on the host.
struct Command {
    std::string program;
    std::vector<std::string> arguments;  // element 0 is the program's name
};

bool is_command_interpreter(std::string_view path)
{
    std::size_t start = path.find_last_of("\\/:");
    std::string_view name = start == std::string_view::npos ? path : path.substr(start + 1);
    return name.size() == 11 && ::strncasecmp(name.data(), "command.com", 11) == 0;
}

// A shell named without a directory (MENU_SHELL=bash) is looked for along
// PATH, as a shell would; not found, the name stays and fails to start.
std::string shell_program(const std::string& shell)
{
    const char* search = std::getenv("PATH");
    if (shell.empty() || shell.find('/') != std::string::npos || search == nullptr)
        return shell;
    std::string_view dirs = search;
    while (true) {
        std::size_t end = dirs.find(':');
        std::string dir(dirs.substr(0, end));
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + shell;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (end == std::string_view::npos)
            return shell;
        dirs.remove_prefix(end + 1);
    }
}

// The command interpreter stands for the host shell: "/c" becomes "-c" and
// the command stays one argument. Any other program is started as it is.
Command host_command(const char* path, std::vector<std::string> arguments)
{
    if (!is_command_interpreter(path))
        return {host_path(path), std::move(arguments)};
    const std::string shell = shell_program(runtime().settings.shell);
    if (arguments.empty())
        arguments.push_back(shell);
    arguments[0] = shell;
    if (arguments.size() > 1 && ::strcasecmp(arguments[1].c_str(), "/c") == 0)
        arguments[1] = "-c";
    return {shell, std::move(arguments)};
}

void trace_start(const char* mode, const Command& c)
{
    std::string line = std::string("spawn ") + mode + " " + quoted(c.program);
    for (std::size_t i = 1; i < c.arguments.size(); ++i)
        line += " " + quoted(c.arguments[i]);
    trace(line);
}

int failed()
{
    trace("spawn failed " + quoted(std::strerror(errno)));
    return -1;
}

// The window goes once its last picture (the chosen cell's flash) has been
// seen, while the command is already starting.
void finish_close()
{
    if (auto& display = runtime().display)
        display->finish_close();
}

// A command meant for a directory that could not be made current is not
// started in whichever directory is current (where an rm or mv would touch
// the wrong files): the user is told on the text screen or the terminal,
// and the caller goes on as after a command that failed, in either mode,
// since nothing took the process over.
int refuse_elsewhere(const FailedChange& change)
{
    finish_close();
    std::fprintf(stderr, "menu: cannot change to the directory \"%s\": %s\n", change.path.c_str(),
                 std::strerror(change.error));
    return refused_start_status;
}

// On the text screen, or as a foreground job on the terminal the program was given.
JobEnd run_waited_for(Command& c)
{
    if (runtime().text)
        return run_on_text_screen(c.program, c.arguments);
    runtime().inherited.close_others_on_exec();
    std::vector<char*> argv = exec_vector(c.arguments);
    return run_in_foreground(c.program.c_str(), argv.data(), runtime().settings.kiosk, finish_close);
}

int spawn_and_wait(Command& c)
{
    JobEnd end = run_waited_for(c);
    finish_close();  // when the command did not start
    if (end.status < 0)
        failed();
    else
        trace("spawn status " + std::to_string(end.status));
    if (end.ending_signal != 0)
        end_by_signal(end.ending_signal);
    return end.status;
}

int overlay(Command& c)
{
    // The display stays and shows the command's terminal until the command
    // ends; the caller then receives its status, as after an exec.
    if (runtime().text) {
        int status = spawn_and_wait(c);
        if (status >= 0)
            std::exit(status);
        return status;
    }
    // Checked before the display goes, so that the usual failure leaves it in place.
    if (::access(c.program.c_str(), X_OK) != 0)
        return failed();
    // The last picture cannot outlive the exec: it is seen first.
    finish_close();
    runtime().display.reset();
    runtime().inherited.close_others_on_exec();
    std::signal(SIGXFSZ, SIG_DFL);
    sigset_t unblocked, blocked;
    sigemptyset(&unblocked);
    ::sigprocmask(SIG_SETMASK, &unblocked, &blocked);
    std::vector<char*> argv = exec_vector(c.arguments);
    ::execv(c.program.c_str(), argv.data());
    int error = errno;
    ::sigprocmask(SIG_SETMASK, &blocked, nullptr);
    std::signal(SIGXFSZ, SIG_IGN);
    errno = error;
    return failed();
}

}  // namespace

}  // namespace platform

int spawnl(int mode, const char* path, const char* arg0, ...)
{
    using namespace platform;
    std::vector<std::string> arguments;
    va_list list;
    va_start(list, arg0);
    for (const char* a = arg0; a != nullptr; a = va_arg(list, const char*))
        arguments.emplace_back(a);
    va_end(list);

    Command c = host_command(path, std::move(arguments));
    std::fflush(nullptr);
    if (auto failed_change = take_failed_change())
        return refuse_elsewhere(*failed_change);
    if (mode == P_WAIT) {
        trace_start("wait", c);
        return spawn_and_wait(c);
    }
    if (mode == P_OVERLAY) {
        trace_start("overlay", c);
        return overlay(c);
    }
    errno = EINVAL;
    return -1;
}
