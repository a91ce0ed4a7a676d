// What a command inherits: the descriptors that the program was given, as
// a shell passes them on, and none of the platform's own.
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "run_menu.h"

namespace fs = std::filesystem;
using namespace menu_test;

namespace {

class DescriptorTest : public MenuTest {};

TEST_F(DescriptorTest, ADescriptorTheProgramWasGivenReachesAWaitingCommand)
{
    write_menu(menu_dat({{0, "y", "Five", dir.path().string(), "echo hi >&5"}}));
    RunResult r = run(click_entry(0) + "key esc\n", {.stdin_text = "\n", .descriptors = {{5, dir / "five"}}});
    EXPECT_EQ(r.status, 69) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_file(dir / "five"), "hi\n");
}

TEST_F(DescriptorTest, ADescriptorTheProgramWasGivenReachesAnOverlaidCommand)
{
    write_menu(menu_dat({{0, "n", "Five", dir.path().string(), "echo hi >&5"}}));
    RunResult r = run(click_entry(0), {.descriptors = {{5, dir / "five"}}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir / "five"), "hi\n");
}

// The command lists its descriptors and what each names: the standard
// streams and descriptor 5 as the program got them, and (from ls itself)
// the listing it reads.
TEST_F(DescriptorTest, AWaitingCommandHasWhatTheProgramWasGivenAndNothingMore)
{
    write_file(dir / "list.sh", "ls -l /proc/self/fd > fds\n");
    write_menu(menu_dat({{0, "y", "List", dir.path().string(), "sh list.sh"}}));
    RunResult r = run(click_entry(0) + "key esc\n", {.stdin_text = "\n", .descriptors = {{5, dir / "five"}}});
    EXPECT_EQ(r.status, 69) << r.err;
    // Lines as "lr-x------ 1 root root 64 Jan  1 00:00 5 -> /tmp/.../five".
    std::map<int, std::string> names;
    std::istringstream listing(read_file(dir / "fds"));
    for (std::string line; std::getline(listing, line);) {
        auto arrow = line.find(" -> ");
        if (arrow == std::string::npos)
            continue;
        std::string target = line.substr(arrow + 4);
        bool ls_own = target.starts_with("/proc/") && target.ends_with("/fd");
        if (!ls_own)
            names[std::stoi(line.substr(line.rfind(' ', arrow - 1) + 1))] = target;
    }
    std::map<int, std::string> given{{0, (io() / "stdin").string()},
                                     {1, (dir / "fds").string()},
                                     {2, (io() / "stderr").string()},
                                     {5, (dir / "five").string()}};
    EXPECT_EQ(names, given) << read_file(dir / "fds");
}

}  // namespace
