// The menu is never lost: a menu.dat that exists but cannot be read is
// kept and ends the program with status 74, a link to a file not yet there
// gets the default menu through the link, a file-size limit is a write
// error, another user's temporary file is left alone, a huge file costs no
// memory, and a value cut to its field is said.
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "run_menu.h"

namespace fs = std::filesystem;
using namespace menu_test;

namespace {

class DataFileSafetyTest : public MenuTest {};

// Whatever stands in menu.dat's place and cannot be read as a file stays:
// both reports with the reason, a second's wait, status 74, the menu never
// painted.
struct UnreadableCase {
    const char* name;
    std::string message;
    void (*make)(const fs::path& datfile);
    bool as_another_user = false;  // root would read what its owner may not
    friend void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }
};

class UnreadableTest : public DataFileSafetyTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableTest, IsKeptAndEndsWithStatus74)
{
    const UnreadableCase& c = GetParam();
    c.make(datfile());
    struct stat before {};
    ASSERT_EQ(::lstat(datfile().c_str(), &before), 0);
    RunOptions options;
    if (c.as_another_user)
        options.binary = wrapped("", true);
    RunResult r = run("key esc\n", options);
    EXPECT_EQ(r.status, 74) << r.err;
    EXPECT_EQ(r.out, "writing new data file\n\n");
    EXPECT_EQ(r.err, "read data error:: " + c.message + "\nwrite data error:: " + c.message + "\n");
    int wait = r.find("delay 1000");
    EXPECT_TRUE(wait >= 0 && r.find("exit 74", wait) > wait) << r.trace_text();
    EXPECT_EQ(r.count("mouse show"), 0) << "the menu is never painted\n" << r.trace_text();
    struct stat after {};
    ASSERT_EQ(::lstat(datfile().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtime, before.st_mtime);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableTest,
    ::testing::Values(
        UnreadableCase{"WritableButNotReadable", "Permission denied",
                       [](const fs::path& f) {
                           write_file(f, menu_dat({{0, "y", "Mine", "/", "ls"}}));
                           fs::permissions(f, fs::perms::owner_write);
                           if (::geteuid() == 0 && ::chown(f.c_str(), 65534, 65534) != 0)
                               throw std::runtime_error("chown");
                       },
                       true},
        UnreadableCase{"Directory", "Is a directory", [](const fs::path& f) { fs::create_directory(f); }},
        // Neither waits for a writer.
        UnreadableCase{"Fifo", "Operation not supported",
                       [](const fs::path& f) {
                           if (::mkfifo(f.c_str(), 0666) != 0)
                               throw std::runtime_error("mkfifo");
                       }},
        UnreadableCase{"LinkToADevice", "Operation not supported",
                       [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
        // Reading the program's own memory from address 0 fails half way.
        UnreadableCase{"ReadFails", "Input/output error",
                       [](const fs::path& f) { fs::create_symlink("/proc/self/mem", f); }},
        UnreadableCase{"LinkThatNeverEnds", "Too many levels of symbolic links",
                       [](const fs::path& f) { fs::create_symlink(f, f); }}),
    CaseName());

TEST_F(DataFileSafetyTest, ALinkToAFileNotYetThereGetsTheDefaultMenuAndStays)
{
    fs::create_directory(dir / "menus");
    fs::create_symlink("menus/mine.dat", datfile());
    RunResult r = run("key esc\n");
    EXPECT_EQ(r.status, 69) << r.err;
    EXPECT_EQ(r.err, "read data error:: No such file or directory\n");
    EXPECT_TRUE(fs::is_symlink(datfile()));
    EXPECT_EQ(fs::read_symlink(datfile()), "menus/mine.dat");
    EXPECT_EQ(read_file(dir / "menus/mine.dat"), default_menu_dat());
}

// ulimit -f 0: the default menu cannot be written, which ends the program
// with the write error's status and leaves no file behind. (The reports
// cannot be written either, as standard error and the trace are files here.)
TEST_F(DataFileSafetyTest, AFileSizeLimitIsAWriteErrorAndLeavesNoFile)
{
    RunResult r = run("key esc\n", {.binary = wrapped("ulimit -f 0", false)});
    EXPECT_EQ(r.status, 74);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(datfile()));
    EXPECT_FALSE(fs::exists(dir / "menu.dat.tmp"));
}

// In a directory that every user may write to, another user's menu.dat.tmp
// that anyone may write never receives the menu: the save fails with the
// write error's status and names it, and both files stay as they were.
TEST_F(DataFileSafetyTest, AnotherUsersTemporaryFileIsNeitherWrittenNorRemoved)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file of another user";
    const fs::path shared = dir / "shared";
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    const std::string mine = menu_dat({{0, "y", "Mine", "/", "ls"}});
    write_file(shared / "menu.dat", mine);
    fs::permissions(shared / "menu.dat", fs::perms::owner_read | fs::perms::owner_write);
    const fs::path theirs = shared / "menu.dat.tmp";
    write_file(theirs, "theirs");
    fs::permissions(theirs, static_cast<fs::perms>(0666));
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);

    RunResult r = run("move 300 30\nkey insert\ntype x\nkey enter\n",
                      {.env = {{"MENU", shared.string() + "/"}}});
    EXPECT_EQ(r.status, 74) << r.err;
    EXPECT_EQ(r.err, "menu: " + theirs.string() +
                         " is in the way of the save: it is not a file that a save of this program left behind; "
                         "move it away\nwrite data error:: File exists\n");
    EXPECT_EQ(read_file(shared / "menu.dat"), mine);
    EXPECT_EQ(read_file(theirs), "theirs");
}

long children_peak_kilobytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

// An entry line of 100 MB is read through, not held: the run takes no
// more memory than one with the default menu.
TEST_F(DataFileSafetyTest, AHugeFileCostsNoMemory)
{
    write_menu(default_menu_dat());
    ASSERT_EQ(run("key esc\n").status, 69);
    long usual = children_peak_kilobytes();

    write_menu("7 1 15\r\ny n ");
    ASSERT_EQ(::truncate(datfile().c_str(), 100 << 20), 0) << "100 MB of NUL bytes in the label";
    RunResult r = run("key esc\n");
    EXPECT_EQ(r.status, 69) << r.err;
    EXPECT_EQ(r.err, datfile().string() + " line 2: label longer than 9 characters, cut to \"\"\n");
    EXPECT_LT(children_peak_kilobytes(), usual + 32 * 1024) << "kilobytes; usual " << usual;
}

TEST_F(DataFileSafetyTest, AValueCutToItsFieldIsSaidOnceOnStandardError)
{
    write_menu(menu_dat({{4, "y", "Editor", "/", "vi /etc/motd.d/welcome"}}));
    RunResult r = run("key esc\n");
    EXPECT_EQ(r.status, 69);
    EXPECT_EQ(r.err, datfile().string() + " line 6: command longer than 14 characters, cut to \"vi /etc/motd.d\"\n");
}

}  // namespace
