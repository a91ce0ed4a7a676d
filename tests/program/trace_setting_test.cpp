// A MENU_TRACE that cannot be opened is a bad setting: the reason on
// standard error, status 2, and nothing else happens. One that cannot be
// written says so once, and the program goes on.
#include <filesystem>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "run_menu.h"

namespace fs = std::filesystem;
using namespace menu_test;

namespace {

struct TraceCase {
    const char* name;
    const char* path;  // in the scratch directory
    std::string reason;
    // Puts the obstacle in place at the trace's path before the program starts, or does nothing
    // where the missing directory is the obstacle.
    void (*make)(const fs::path& trace);
    bool as_another_user = false;  // root may write any file
    friend void PrintTo(const TraceCase& c, std::ostream* os) { *os << c.name; }
};

class TraceSettingTest : public MenuTest, public ::testing::WithParamInterface<TraceCase> {};

TEST_P(TraceSettingTest, ATraceThatCannotBeOpenedEndsWithStatus2BeforeAnythingElse)
{
    const TraceCase& c = GetParam();
    fs::path trace = dir / c.path;
    c.make(trace);
    RunOptions options{.env = {{"MENU_TRACE", trace.string()}}};
    // Root ignores file permissions, so NotWritable would open its trace without trouble if the
    // tests ran as root.
    if (c.as_another_user)
        options.binary = wrapped("", true);
    RunResult r = run("key esc\n", options);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "menu: MENU_TRACE=\"" + trace.string() + "\" cannot be opened for appending: " + c.reason + "\n");
    EXPECT_EQ(r.out, "");
    // A run that gets as far as the menu writes a default data file when there is none, as the
    // last test shows, so its absence means the program stopped earlier.
    EXPECT_FALSE(fs::exists(datfile())) << "the menu was never read";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, TraceSettingTest,
    ::testing::Values(
        TraceCase{"ADirectory", "traces", "Is a directory", [](const fs::path& file) { fs::create_directory(file); }},
        TraceCase{"InAMissingDirectory", "missing/trace", "No such file or directory", [](const fs::path&) {}},
        TraceCase{"NotWritable", "io/read-only-trace", "Permission denied",
                  [](const fs::path& file) {
                      // The file must exist before its write permissions are taken away; otherwise
                      // the case would test creating a file, not opening one.
                      write_file(file, "");
                      fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
                  },
                  true}),
    CaseName());

TEST_F(MenuTest, ATraceThatCannotBeWrittenIsSaidOnceAndTheRunGoesOn)
{
    // /dev/full can be opened, but each write to it fails for lack of space, so this gets past the
    // check at opening.
    RunResult r = run("key f1\nkey esc\n", {.env = {{"MENU_TRACE", "/dev/full"}}});
    EXPECT_EQ(r.status, 69) << r.err;
    // Comparing the whole text also proves that the message came only once.
    EXPECT_EQ(r.err, "menu: MENU_TRACE=\"/dev/full\" cannot be written: No space left on device; the run goes on "
                     "without the trace\nread data error:: No such file or directory\n");
    EXPECT_EQ(read_file(datfile()), default_menu_dat());
}

}  // namespace
