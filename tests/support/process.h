// Runs a program as a test's child: its own environment, directory,
// standard streams from and to files and further descriptors on files (no
// other descriptor of the test's), in a process group of its own, stopped
// with that group when it outlives its time. And whether a process has
// ended, and a condition met, within a time.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

struct Process {
    // argv[0] is the program: a path, or a name looked for along PATH.
    std::vector<std::string> argv;
    // The child's whole environment, as NAME=VALUE.
    std::vector<std::string> env;
    // The directory the child starts in; empty: the test's own.
    std::filesystem::path cwd{};
    // Files for the standard streams; empty: /dev/null.
    std::filesystem::path in{}, out{}, err{};
    // Descriptors beyond the standard streams, each open for appending on its file.
    std::map<int, std::filesystem::path> descriptors{};
    std::chrono::seconds timeout{60};
};

// Whether the process has ended: it is gone, or a zombie nobody reaped yet.
inline bool has_ended(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    auto state = line.rfind(") ");
    return state == std::string::npos || line[state + 2] == 'Z' || line[state + 2] == 'X';
}

// Whether the condition holds within the time, asked every few milliseconds.
template <class Condition>
bool holds_within(std::chrono::seconds time, Condition condition)
{
    auto deadline = std::chrono::steady_clock::now() + time;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The child, started; its id is also its process group's.
inline pid_t start_process(const Process& process)
{
    std::vector<std::string> argv_strings = process.argv, env_strings = process.env;
    std::vector<char*> argv, envp;
    for (std::string& s : argv_strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    for (std::string& s : env_strings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    auto file = [](const std::filesystem::path& p) { return p.empty() ? std::string("/dev/null") : p.string(); };
    std::string in = file(process.in), out = file(process.out), err = file(process.err), cwd = process.cwd.string();
    std::vector<std::pair<int, std::string>> descriptors;
    for (const auto& [fd, path] : process.descriptors)
        descriptors.emplace_back(fd, path.string());

    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        setpgid(0, 0);
        int fd_in = open(in.c_str(), O_RDONLY);
        int fd_out = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int fd_err = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd_in < 0 || fd_out < 0 || fd_err < 0 || (!cwd.empty() && chdir(cwd.c_str()) != 0))
            _exit(126);
        dup2(fd_in, 0);
        dup2(fd_out, 1);
        dup2(fd_err, 2);
        close_range(3, ~0u, 0);
        for (const auto& [fd, path] : descriptors) {
            int opened = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (opened < 0 || dup2(opened, fd) != fd)
                _exit(126);
            if (opened != fd)
                close(opened);
        }
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

// The exit status of a child that start_process started; 128 + the signal
// when a signal ended it; -1 when it had to be stopped after the timeout.
// 127 when it could not be started, 126 when its directory or a file for
// its descriptors could not be opened.
inline int wait_process(pid_t pid, std::chrono::seconds timeout)
{
    int wstatus = 0;
    if (!holds_within(timeout, [&] { return waitpid(pid, &wstatus, WNOHANG) == pid; })) {
        kill(-pid, SIGKILL);
        waitpid(pid, &wstatus, 0);
        return -1;
    }
    if (WIFEXITED(wstatus))
        return WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus))
        return 128 + WTERMSIG(wstatus);
    return -1;
}

// Starts the child and waits for it: its status as wait_process gives it.
inline int run_process(const Process& process)
{
    return wait_process(start_process(process), process.timeout);
}

}  // namespace test_support
