// Shared set-up of the tests of the DOS services: the scratch directory and
// file helpers of every test program, and a guard that puts back the
// runtime's settings, the drive table and the process's current directory,
// which all unit tests share.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/drives.h"
#include "platform/runtime.h"
#include "tests/support/scratch.h"

namespace dos_test {

inline std::string current_directory()
{
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? buffer : "";
}

// A file-size limit stands for a full disk: writes beyond it fail with EFBIG.
// For a death test's child only; the limit stays for the rest of the process.
inline void limit_file_size(rlim_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

// Puts back the settings, the drive table and the current directory.
class RuntimeGuard {
public:
    RuntimeGuard() : settings_(platform::runtime().settings), directory_(current_directory()) {}
    ~RuntimeGuard()
    {
        platform::runtime().settings = settings_;
        EXPECT_EQ(::chdir(directory_.c_str()), 0) << directory_;
        platform::reset_drives();
    }
    RuntimeGuard(const RuntimeGuard&) = delete;
    RuntimeGuard& operator=(const RuntimeGuard&) = delete;

private:
    platform::Settings settings_;
    std::string directory_;
};

}  // namespace dos_test
