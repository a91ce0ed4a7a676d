#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/dos.h"
#include "platform/drives.h"
#include "platform/runtime.h"
#include "platform/trace.h"

namespace platform {

namespace {

// The program and argument vector that a spawnl request starts on the host.
struct Command {
    std::string program;
    std::vector<std::string> arguments;  // element 0 is the program's name

    std::vector<char*> argv()
    {
        std::vector<char*> v;
        for (auto& a : arguments)
            v.push_back(a.data());
        v.push_back(nullptr);
        return v;
    }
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

// No descriptor beyond the standard streams reaches a child: the display's
// connections and files stay with this process.
void close_descriptors_on_exec()
{
    constexpr unsigned first_beyond_standard_streams = 3;
    ::close_range(first_beyond_standard_streams, ~0u, CLOSE_RANGE_CLOEXEC);
}

// The child's exit status; a child ended by a signal gives 128 + its number, as a shell reports it.
int status_of(int wait_status)
{
    if (WIFSIGNALED(wait_status))
        return 128 + WTERMSIG(wait_status);
    return WEXITSTATUS(wait_status);
}

// While a waited-for child runs, Ctrl-C and Ctrl-\ at the terminal are the
// child's alone, as the command interpreter's under DOS; and SIGCHLD is at
// its default, since a caller that ignores it would leave no status to wait for.
class SignalsWhileWaiting {
public:
    SignalsWhileWaiting()
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGINT, &ignore, &interrupt_);
        ::sigaction(SIGQUIT, &ignore, &quit_);
        struct sigaction reap {};
        reap.sa_handler = SIG_DFL;
        ::sigaction(SIGCHLD, &reap, &child_);
    }
    ~SignalsWhileWaiting()
    {
        ::sigaction(SIGINT, &interrupt_, nullptr);
        ::sigaction(SIGQUIT, &quit_, nullptr);
        ::sigaction(SIGCHLD, &child_, nullptr);
    }
    SignalsWhileWaiting(const SignalsWhileWaiting&) = delete;
    SignalsWhileWaiting& operator=(const SignalsWhileWaiting&) = delete;

    // The signals that this process ignores only for the child's sake; the
    // child gets their default back, and SIGXFSZ's, which start-up ignores.
    sigset_t child_defaults() const
    {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGXFSZ);
        if (interrupt_.sa_handler != SIG_IGN)
            sigaddset(&set, SIGINT);
        if (quit_.sa_handler != SIG_IGN)
            sigaddset(&set, SIGQUIT);
        return set;
    }

private:
    struct sigaction interrupt_ {};
    struct sigaction quit_ {};
    struct sigaction child_ {};
};

int spawn_and_wait(Command& c)
{
    SignalsWhileWaiting signals;
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults = signals.child_defaults();
    sigset_t unblocked;
    sigemptyset(&unblocked);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &unblocked);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t child = 0;
    std::vector<char*> argv = c.argv();
    int error = ::posix_spawn(&child, c.program.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        errno = error;
        return failed();
    }
    int wait_status = 0;
    while (::waitpid(child, &wait_status, 0) < 0) {
        if (errno != EINTR)
            return failed();
    }
    int status = status_of(wait_status);
    trace("spawn status " + std::to_string(status));
    return status;
}

int overlay(Command& c)
{
    // Checked before the display goes, so that the usual failure leaves it in place.
    if (::access(c.program.c_str(), X_OK) != 0)
        return failed();
    runtime().display.reset();
    std::signal(SIGXFSZ, SIG_DFL);
    sigset_t unblocked, blocked;
    sigemptyset(&unblocked);
    ::sigprocmask(SIG_SETMASK, &unblocked, &blocked);
    std::vector<char*> argv = c.argv();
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
    close_descriptors_on_exec();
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
