// Runs a program as a test's child: its own environment, directory and
// standard streams from and to files, stopped with its children when it
// outlives its time.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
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
    std::chrono::seconds timeout{60};
};

// The child's exit status; 128 + the signal when a signal ended it; -1 when
// it had to be stopped. 127 when it could not be started, 126 when its
// directory or a stream's file could not be opened.
inline int run_process(const Process& process)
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
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }

    auto deadline = std::chrono::steady_clock::now() + process.timeout;
    int wstatus = 0;
    while (waitpid(pid, &wstatus, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-pid, SIGKILL);
            waitpid(pid, &wstatus, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(wstatus))
        return WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus))
        return 128 + WTERMSIG(wstatus);
    return -1;
}

}  // namespace test_support
