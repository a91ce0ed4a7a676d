#include "platform/processes/pty_session.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <utility>

#include "platform/base/constants.h"
#include "platform/processes/child_status.h"
#include "platform/processes/descriptor.h"
#include "platform/processes/exec_vector.h"
#include "platform/processes/process_table.h"

extern char** environ;

namespace platform {
namespace {

// This process's environment for the terminal: TERM its type, and no
// LINES or COLUMNS, which would override the terminal's own size.
std::vector<std::string> terminal_environment()
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry = *e;
        if (!entry.starts_with("TERM=") && !entry.starts_with("LINES=") && !entry.starts_with("COLUMNS="))
            env.emplace_back(entry);
    }
    env.push_back(std::string("TERM=") + text_terminal_type);
    return env;
}

// The terminal's side of a new pseudo-terminal of the text screen's size,
// and the name of the program's side.
bool open_terminal(Descriptor& terminal, std::string& name)
{
    terminal.reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    char buffer[PATH_MAX];
    if (terminal.get() < 0 || ::grantpt(terminal.get()) != 0 || ::unlockpt(terminal.get()) != 0 ||
        ::ptsname_r(terminal.get(), buffer, sizeof buffer) != 0)
        return false;
    name = buffer;
    const winsize size{static_cast<unsigned short>(text_cells.height),
                       static_cast<unsigned short>(text_cells.width), 0, 0};
    return ::ioctl(terminal.get(), TIOCSWINSZ, &size) == 0;
}

// In the child, between fork and exec: only calls that are safe there.
// Reports a failure's errno through `report` and ends.
[[noreturn]] void run_child(int program_side, int report, const InheritedDescriptors& passed_on,
                            const char* program, char* const* argv, char* const* envp)
{
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &default_action, nullptr);  // fails harmlessly for KILL, STOP and the library's own
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    // The standard streams, made after the others are marked, are the terminal.
    passed_on.close_others_on_exec();
    if (::setsid() >= 0 && ::ioctl(program_side, TIOCSCTTY, 0) == 0 && ::dup2(program_side, STDIN_FILENO) >= 0 &&
        ::dup2(program_side, STDOUT_FILENO) >= 0 && ::dup2(program_side, STDERR_FILENO) >= 0)
        ::execve(program, argv, envp);
    const int error = errno;
    [[maybe_unused]] const auto written = ::write(report, &error, sizeof error);
    ::_exit(127);
}

// Where the host gives no descriptor for a process, its end is looked for this often.
constexpr int end_check_ms = 100;

// Whether every thread of every process in the session is asleep, stopped
// or ended, as /proc lists them now.
bool session_asleep(pid_t session)
{
    bool asleep = true;
    for_each_process([&](const std::filesystem::path& process) {
        std::error_code error;
        for (std::filesystem::directory_iterator thread(process / "task", error), end; asleep && thread != end;
             thread.increment(error)) {
            const std::optional<ProcessState> state = state_of(thread->path() / "stat");
            if (!state || state->session != session)
                break;
            asleep = std::string_view("STtZX").find(state->state) != std::string_view::npos;
        }
    });
    return asleep;
}

}  // namespace

std::unique_ptr<PtySession> PtySession::start(const std::string& program, const std::vector<std::string>& arguments,
                                              const InheritedDescriptors& passed_on)
{
    Descriptor terminal;
    std::string name;
    if (!open_terminal(terminal, name))
        return nullptr;
    Descriptor program_side(::open(name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    int report_pipe[2];
    if (program_side.get() < 0 || ::pipe2(report_pipe, O_CLOEXEC) != 0)
        return nullptr;
    Descriptor report_read(report_pipe[0]), report_write(report_pipe[1]);

    std::vector<std::string> argv = arguments, env = terminal_environment();
    const std::vector<char*> argv_pointers = exec_vector(argv), env_pointers = exec_vector(env);

    struct sigaction child_signal {};
    ::sigaction(SIGCHLD, nullptr, &child_signal);
    const bool child_signal_was_ignored = child_signal.sa_handler == SIG_IGN;
    if (child_signal_was_ignored)
        std::signal(SIGCHLD, SIG_DFL);
    const auto give_back_child_signal = [&] {
        if (child_signal_was_ignored)
            std::signal(SIGCHLD, SIG_IGN);
    };

    const pid_t pid = ::fork();
    if (pid == 0)
        run_child(program_side.get(), report_write.get(), passed_on, program.c_str(), argv_pointers.data(),
                  env_pointers.data());
    if (pid < 0) {
        const int error = errno;
        give_back_child_signal();
        errno = error;
        return nullptr;
    }
    program_side.reset();
    report_write.reset();

    // Nothing to read once exec succeeded: the report closed with it.
    int error = 0;
    ssize_t got;
    while ((got = ::read(report_read.get(), &error, sizeof error)) < 0 && errno == EINTR) {
    }
    if (got > 0) {
        int wait_status;
        while (::waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
        }
        give_back_child_signal();
        errno = error;
        return nullptr;
    }

    ::fcntl(terminal.get(), F_SETFL, ::fcntl(terminal.get(), F_GETFL) | O_NONBLOCK);
    // A descriptor of the process (close-on-exec); by the system call, as
    // this C library's header for it does not declare it for C++.
    const int end = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    return std::unique_ptr<PtySession>(
        new PtySession(pid, terminal.release(), end, std::move(name), child_signal_was_ignored));
}

PtySession::PtySession(pid_t pid, int terminal, int end, std::string terminal_name, bool child_signal_was_ignored)
    : pid_(pid), terminal_(terminal), end_(end), terminal_name_(std::move(terminal_name)),
      child_signal_was_ignored_(child_signal_was_ignored)
{
}

PtySession::~PtySession()
{
    if (terminal_ >= 0)
        hang_up();
    status();
    if (end_ >= 0)
        ::close(end_);
    if (child_signal_was_ignored_)
        std::signal(SIGCHLD, SIG_IGN);
}

bool PtySession::read_output(std::string& out)
{
    if (terminal_ < 0)
        return false;
    char buffer[4096];
    while (true) {
        const ssize_t n = ::read(terminal_, buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN: all read for now. EIO: the program's side is closed.
        output_ended_ = !(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
        return !output_ended_;
    }
}

PtySession::Waits PtySession::waits() const
{
    Waits waits;
    if (terminal_ >= 0 && !output_ended_)
        waits.descriptors[waits.count++] = {terminal_, static_cast<short>(POLLIN | (sending() ? POLLOUT : 0)), 0};
    if (end_ >= 0)
        waits.descriptors[waits.count++] = {end_, POLLIN, 0};
    else if (!status_)
        waits.timeout_ms = end_check_ms;
    return waits;
}

bool PtySession::asleep() const
{
    // Looked at twice: a process that a sleeping parent started while the
    // first look went through the list is in the second's.
    return session_asleep(pid_) && session_asleep(pid_);
}

void PtySession::send(std::string_view bytes)
{
    unsent_.append(bytes);
    while (!unsent_.empty() && terminal_ >= 0) {
        const ssize_t n = ::write(terminal_, unsent_.data(), unsent_.size());
        if (n > 0) {
            unsent_.erase(0, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        break;
    }
    unsent_.clear();
}

void PtySession::take_status(pid_t waited, int wait_status)
{
    if (waited == pid_)
        status_ = status_of_wait(wait_status);
    else if (waited < 0 && errno == ECHILD)
        status_ = -1;  // taken by another wait of this process: not to be had
}

std::optional<int> PtySession::status()
{
    if (status_)
        return status_;
    int wait_status = 0;
    pid_t waited;
    while ((waited = ::waitpid(pid_, &wait_status, WNOHANG)) < 0 && errno == EINTR) {
    }
    take_status(waited, wait_status);
    return status_;
}

int PtySession::wait()
{
    while (!status_) {
        int wait_status = 0;
        const pid_t waited = ::waitpid(pid_, &wait_status, 0);
        if (waited < 0 && errno == EINTR)
            continue;
        take_status(waited, wait_status);
        if (waited < 0 && !status_)
            status_ = -1;
    }
    return *status_;
}

void PtySession::hang_up()
{
    if (!status_) {
        ::kill(-pid_, SIGHUP);
        ::kill(-pid_, SIGCONT);
    }
    if (terminal_ >= 0)
        ::close(terminal_);
    terminal_ = -1;
    unsent_.clear();
}

}  // namespace platform
