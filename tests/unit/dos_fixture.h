// Shared set-up of the tests of the DOS services: a scratch directory that
// goes away afterwards, whole-file reads and writes, and a guard that puts
// back the runtime's settings, the drive table and the process's current
// directory, which all unit tests share.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/drives.h"
#include "platform/runtime.h"
#include "platform/trace.h"

namespace dos_test {

class ScratchDir {
public:
    ScratchDir()
    {
        std::string pattern = testing::TempDir() + "dos_test_XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "mkdtemp " << pattern;
        path_ = pattern;
    }
    ~ScratchDir()
    {
        // Read-only entries must not keep the directory from going.
        std::error_code ignored;
        for (auto& e : std::filesystem::recursive_directory_iterator(path_, ignored))
            std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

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

// The trace lines written while it lives.
class TraceFile {
public:
    explicit TraceFile(std::string path) : path_(std::move(path)) { platform::open_trace(path_); }
    ~TraceFile() { platform::open_trace(""); }
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

    std::string text() const { return read_file(path_); }

private:
    std::string path_;
};

}  // namespace dos_test
