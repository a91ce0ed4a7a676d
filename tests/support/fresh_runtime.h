// The platform's state for one unit test: the runtime as start-up leaves it
// with the default settings (no display, no trace), from the first line of
// the test; afterwards the same again, and the process back in the current
// directory where the test found it.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <unistd.h>

#include "platform/dos/runtime.h"

namespace test_support {

inline std::string current_directory()
{
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? buffer : "";
}

class FreshRuntime {
public:
    FreshRuntime() : directory_(current_directory()) { platform::runtime().reset(); }
    ~FreshRuntime()
    {
        EXPECT_EQ(::chdir(directory_.c_str()), 0) << directory_;
        platform::runtime().reset();
    }
    FreshRuntime(const FreshRuntime&) = delete;
    FreshRuntime& operator=(const FreshRuntime&) = delete;

private:
    std::string directory_;
};

}  // namespace test_support
