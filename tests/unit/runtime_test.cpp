// The runtime's start-up: settings, trace, the program's full path, the exit trace.
#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/runtime.h"
#include "tests/support/scratch.h"

namespace {

using test_support::read_file;
using test_support::ScratchDir;

// Starts the runtime headless with the trace at trace_path, in a death
// test's child, and checks what start-up gave: 0 when all is as it should be.
int start_and_check(const std::string& trace_path)
{
    ::setenv("MENU_DISPLAY", "headless", 1);
    ::unsetenv("MENU_SCRIPT");
    ::setenv("MENU_TRACE", trace_path.c_str(), 1);
    char name[] = "menu";
    char* argv[] = {name, nullptr};
    platform::start_runtime(1, argv);
    char exe[PATH_MAX];
    if (::realpath("/proc/self/exe", exe) == nullptr || std::strcmp(argv[0], exe) != 0)
        return 1;
    if (!platform::runtime().display)
        return 2;
    struct sigaction file_size {};
    ::sigaction(SIGXFSZ, nullptr, &file_size);
    if (file_size.sa_handler != SIG_IGN)
        return 3;
    return 0;
}

TEST(StartRuntime, GivesTheFullPathDisplayAndTracesTheExitStatus)
{
    ScratchDir dir;
    std::string trace = dir / "trace.txt";
    EXPECT_EXIT(
        {
            int check = start_and_check(trace);
            std::exit(check == 0 ? 42 : check);
        },
        testing::ExitedWithCode(42), "");
    std::string lines = read_file(trace);
    EXPECT_TRUE(lines.ends_with("exit 42\n")) << lines;
}

TEST(StartRuntime, ABadSettingEndsWithStatus2BeforeAnythingElse)
{
    ScratchDir dir;
    std::string trace = dir / "trace.txt";
    EXPECT_EXIT(
        {
            ::setenv("MENU_SCALE", "0", 1);
            start_and_check(trace);
            std::exit(0);
        },
        testing::ExitedWithCode(2), "MENU_SCALE=\"0\"");
    EXPECT_FALSE(std::filesystem::exists(trace));
}

}  // namespace
