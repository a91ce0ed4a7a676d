// The launcher: leaving graphics, the entry's directory and drive, the
// command interpreter in wait or overlay mode, the wait prompt, and the new
// menu cycle that follows a waiting entry.
#include <filesystem>
#include <tuple>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "run_menu.h"

namespace fs = std::filesystem;
using namespace menu_test;

namespace {

// The line end is part of the prompt, so the output of several launches can be compared by plain
// concatenation.
const std::string prompt = " Enter to continue:  \n";

class LauncherTest : public MenuTest {};

TEST_F(LauncherTest, EmptyPathStartsNothingAndBuildsAFreshMenu)
{
    // The entry has a command but no path, and the empty path decides: "exit 5" must leave no
    // spawn line, and the run ends with 69 after Esc, not with 5.
    write_menu(menu_dat({{0, "y", "Nothing", "", "exit 5"}}));
    RunResult r = run(click_entry(0) + "key esc\n");
    EXPECT_EQ(r.status, 69) << r.err;
    EXPECT_EQ(r.out, "") << "no prompt without a command";
    // The click closes graphics once for the attempted launch and the second menu opens it again;
    // ending by Esc adds no further "graphics close" line.
    EXPECT_EQ(r.count_prefix("graphics open"), 2) << r.trace_text();
    EXPECT_EQ(r.count("graphics close"), 1) << r.trace_text();
    EXPECT_EQ(r.count_prefix("chdir"), 0) << r.trace_text();
    EXPECT_EQ(r.count_prefix("spawn"), 0) << r.trace_text();
    EXPECT_EQ(r.count_prefix("setdisk"), 0) << r.trace_text();
}

TEST_F(LauncherTest, GraphicsIsClosedBeforeTheCommandStarts)
{
    write_menu(menu_dat({{0, "y", "Echo", dir.path().string(), "echo hi"}}));
    RunResult r = run(click_entry(0) + "key esc\n", {.stdin_text = "\n"});
    // Each search starts at the index the previous one returned, so order is checked as well as
    // presence. A missing line gives -1, which would send the next search back to the beginning;
    // the ASSERT catches that, since the first index must be at least 0 and each later one greater
    // than the one before.
    int close = r.find("graphics close");
    int hide = r.find("mouse hide", close);
    int chdir = r.find("chdir " + std::string("\"") + dir.path().string() + "\" ok", close);
    int reopen = r.find("graphics open 640 480", chdir);
    ASSERT_TRUE(close >= 0 && hide > close && chdir > hide && reopen > chdir) << r.trace_text();
    EXPECT_GE(r.find("mouse show", reopen), 0) << "the next menu shows the pointer again\n" << r.trace_text();
    // The size is asserted before spawns[0] is read, because an empty list has no first element.
    // The whole command must arrive as a single argument after "-c".
    auto spawns = r.lines_with("spawn wait");
    ASSERT_EQ(spawns.size(), 1u) << r.trace_text();
    EXPECT_NE(spawns[0].find("\"-c\" \"echo hi\""), std::string::npos) << spawns[0];
}

TEST_F(LauncherTest, EntryWithoutALabelStillRunsItsCommand)
{
    write_menu(menu_dat({{0, "y", "", dir.path().string(), "echo ran"}}));
    RunResult r = run(click_entry(0) + "key esc\n", {.stdin_text = "\n"});
    EXPECT_EQ(r.status, 69) << r.err;
    EXPECT_EQ(r.out, "ran\n Enter to continue:  \n");
}

// Room for one cell image (80 x 60 pixels and a short header) but not for
// two: each menu cycle's buffer must be given back before its launch.
TEST_F(LauncherTest, CellImageBufferIsFreedBeforeEveryLaunch)
{
    write_menu(menu_dat({{0, "y", "Echo", dir.path().string(), "echo x"}}));
    // Three launches and the closing menu make four menu cycles. At a byte a pixel an image takes
    // 4800, so one fits in 9000 and two (9600) do not: a buffer kept across a launch would leave
    // the next menu short.
    RunResult r = run(click_entry(0) + click_entry(0) + click_entry(0) + "key esc\n",
                      {.stdin_text = "\n\n\n", .env = {{"MENU_FAR_HEAP", "9000"}}});
    EXPECT_EQ(r.status, 69) << r.err;
    EXPECT_EQ(r.out, "x\n Enter to continue:  \nx\n Enter to continue:  \nx\n Enter to continue:  \n");
    EXPECT_EQ(r.count_prefix("graphics open"), 4) << r.trace_text();
}

struct WaitingCase {
    const char* name;
    std::string cmnd;
    std::string output;  // the command's own output
    // GoogleTest finds this friend by argument-dependent lookup and prints the name in its
    // messages instead of the raw bytes of the struct.
    friend void PrintTo(const WaitingCase& c, std::ostream* os) { *os << c.name; }
};

class WaitingEntryTest : public MenuTest, public ::testing::WithParamInterface<WaitingCase> {};

TEST_P(WaitingEntryTest, PromptFollowsTheOutputAndTheMenuComesBack)
{
    const WaitingCase& c = GetParam();
    write_menu(menu_dat({{0, "y", "Cmd", dir.path().string(), c.cmnd}}));
    RunResult r = run(click_entry(0) + "snap after.txt\nkey esc\n", {.stdin_text = "\n"});
    SCOPED_TRACE("CMND " + c.cmnd);
    // A waiting entry's own status is dropped: "exit 3" still ends in 69, after the Esc in the
    // second menu.
    EXPECT_EQ(r.status, 69) << r.err;
    EXPECT_EQ(r.out, c.output + prompt);
    EXPECT_EQ(r.count_prefix("graphics open"), 2) << r.trace_text();
    // "nosuchcmd" gets a status line too, because the interpreter itself starts and returns; the
    // command's failure adds nothing to standard output.
    EXPECT_EQ(r.count_prefix("spawn status"), 1) << r.trace_text();
    EXPECT_FALSE(snapshot("after.txt").empty()) << "the menu was not shown again";
}

// EmptyCommand differs from an empty path: with a directory given, the interpreter still runs and
// the prompt follows.
INSTANTIATE_TEST_SUITE_P(Commands, WaitingEntryTest,
                         ::testing::Values(WaitingCase{"Output", "echo hello", "hello\n"},
                                           WaitingCase{"FailingCommand", "exit 3", ""},
                                           WaitingCase{"MissingCommand", "nosuchcmd", ""},
                                           WaitingCase{"EmptyCommand", "", ""}),
                         CaseName());

TEST_F(LauncherTest, EachPromptTakesOneCharacterOfTheLine)
{
    // Three waiting runs: the first prompt takes 'a', the next 'b', the third the line end.
    write_menu(menu_dat({{0, "y", "Echo", dir.path().string(), "echo x"}}));
    // Three characters serve three prompts. If the first took the whole line, the later ones would
    // find the input already at its end.
    RunResult r = run(click_entry(0) + click_entry(0) + click_entry(0) + "key esc\n",
                      {.stdin_text = "ab\n"});
    EXPECT_EQ(r.status, 69) << r.err;
    EXPECT_EQ(r.out, "x\n" + prompt + "x\n" + prompt + "x\n" + prompt);
    EXPECT_EQ(r.count_prefix("graphics open"), 4) << r.trace_text();
}

TEST_F(LauncherTest, CommandThatRewritesTheDataFileShowsInTheNextMenu)
{
    // Entry 29 replaces the one menu_dat() fills in by default, and the first colour, 2, is the
    // background looked for at (2, 2) below.
    std::string changed = menu_dat({{0, "y", "Again", dir.path().string(), "sh w.sh"},
                                    {29, "n", "Bye", "Changed", ""}},
                                   "2 4 14");
    write_file(dir / "new.dat", changed);
    write_file(dir / "w.sh", "cp new.dat menu.dat\n");
    // The script's relative file names work because the launcher makes the scratch directory
    // current before it starts the command.
    write_menu(menu_dat({{0, "y", "Rewrite", dir.path().string(), "sh w.sh"}}));

    RunResult r = run("snap before.txt\n" + click_entry(0) + "snap after.txt\nkey esc\n",
                      {.stdin_text = "\n"});
    EXPECT_EQ(r.status, 69) << r.err;
    EXPECT_EQ(r.out, prompt);
    EXPECT_EQ(read_file(datfile()), changed);

    // The same file shown from the start gives the same screen.
    RunResult reference = run("snap reference.txt\nkey esc\n");
    EXPECT_EQ(reference.status, 69);
    Snapshot after = snapshot("after.txt");
    EXPECT_EQ(after.at(2, 2), 2) << "the new background";
    // Equality shows that the second cycle took the whole screen from the new file; the inequality
    // below rules out a match in which nothing had changed. The reference run has to come after
    // the first run, whose command put the new menu.dat in place.
    EXPECT_TRUE(after == snapshot("reference.txt"));
    EXPECT_FALSE(after == snapshot("before.txt"));
}

struct OverlayCase {
    const char* name;
    std::string wait;
    std::string cmnd;
    // What the program's process must return: the interpreter's status here, not the 69 of an
    // ending by Esc.
    int status;
    std::string output;
    friend void PrintTo(const OverlayCase& c, std::ostream* os) { *os << c.name; }
};

class OverlayEntryTest : public MenuTest, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(OverlayEntryTest, InterpretersStatusBecomesTheProgramsAndNoPromptFollows)
{
    const OverlayCase& c = GetParam();
    write_menu(menu_dat({{0, c.wait, "Cmd", dir.path().string(), c.cmnd}}));
    // The interpreter takes the program's place, so no menu is left to read the Esc, trace a
    // status or open graphics again.
    RunResult r = run(click_entry(0) + "key esc\n", {.stdin_text = "\n"});
    SCOPED_TRACE("WAIT " + c.wait + " CMND " + c.cmnd);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.output);
    EXPECT_EQ(r.count_prefix("spawn overlay"), 1) << r.trace_text();
    EXPECT_EQ(r.count_prefix("spawn status"), 0) << r.trace_text();
    EXPECT_EQ(r.count_prefix("graphics open"), 1) << r.trace_text();
}

// A capital "Y" does not count as waiting. The statuses 5, 7 and 0 differ from 69, so an ordinary
// ending cannot pass for an overlay.
INSTANTIATE_TEST_SUITE_P(Entries, OverlayEntryTest,
                         ::testing::Values(OverlayCase{"ExitStatus", "n", "exit 5", 5, ""},
                                           OverlayCase{"UpperCaseY", "Y", "exit 5", 5, ""},
                                           OverlayCase{"OtherLetter", "x", "exit 7", 7, ""},
                                           OverlayCase{"Output", "n", "echo bye", 0, "bye\n"}),
                         CaseName());

class MissingShellTest : public MenuTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MissingShellTest, ReportsTheSystemsMessageWaitsThreeSecondsAndEndsWith69)
{
    write_menu(menu_dat({{0, GetParam(), "Cmd", dir.path().string(), "echo hi"}}));
    RunResult r = run(click_entry(0) + "key esc\n",
                      {.stdin_text = "\n", .env = {{"MENU_SHELL", "/nonexistent"}}});
    SCOPED_TRACE(std::string("WAIT ") + GetParam());
    EXPECT_EQ(r.status, 69);
    // The doubled colon is part of the expected text. A failed start skips the prompt even for a
    // waiting entry, so standard output stays empty.
    EXPECT_EQ(r.err, "spawn:: No such file or directory\n");
    EXPECT_EQ(r.out, "");
    int failed = r.find("spawn failed \"No such file or directory\"");
    // The delay is traced in milliseconds. The single "graphics open" below shows that no menu
    // follows it.
    EXPECT_GE(r.find("delay 3000", failed), 0) << r.trace_text();
    EXPECT_EQ(r.count_prefix("graphics open"), 1) << r.trace_text();
}

INSTANTIATE_TEST_SUITE_P(Modes, MissingShellTest, ::testing::Values("y", "n"));

struct DriveCase {
    const char* name;
    std::string path;
    std::string directory;  // the directory that becomes current, under the scratch directory
    friend void PrintTo(const DriveCase& c, std::ostream* os) { *os << c.name; }
};

class DriveTest : public MenuTest, public ::testing::WithParamInterface<DriveCase> {};

TEST_P(DriveTest, DriveLetterLeavesThatDriveCurrentForTheNextEntry)
{
    const DriveCase& c = GetParam();
    // The second entry's relative path "other" is found only if the first entry's directory is
    // still current. With "d:\sub" the two commands print paths ending in d/sub and d/sub/other.
    fs::create_directories(dir / c.directory / "other");
    write_menu(menu_dat({{0, "y", "OnD", c.path, "pwd -P"},
                         {1, "y", "Relative", "other", "pwd -P"}}));
    RunResult r = run(click_entry(0) + click_entry(1) + "key esc\n",
                      {.stdin_text = "\n\n", .env = {{"MENU_DRIVE_D", (dir / "d").string()}}});
    SCOPED_TRACE("PATH " + c.path);
    EXPECT_EQ(r.status, 69) << r.err;
    std::string current = (dir / c.directory).string();
    EXPECT_EQ(r.out, current + "\n" + prompt + current + "/other\n" + prompt);
    // Drives are numbered from 0 for A, so D is 3. The line appears once because the second path
    // names no drive.
    EXPECT_EQ(r.count("setdisk 3"), 1) << r.trace_text();
    EXPECT_TRUE(r.traced("chdir \"other\" ok")) << r.trace_text();
}

INSTANTIATE_TEST_SUITE_P(Letters, DriveTest,
                         ::testing::Values(DriveCase{"LowerCase", "d:\\sub", "d/sub"},
                                           DriveCase{"UpperCase", "D:\\sub", "d/sub"},
                                           DriveCase{"ForwardSlash", "d:/sub", "d/sub"},
                                           DriveCase{"LetterAlone", "d:", "d"}),
                         CaseName());

// An entry whose directory cannot be made current starts nothing, rather
// than its command in whatever directory is current: the reason, the
// prompt, and the menu again, whether the entry waits or not.
struct MissingDirectoryCase {
    const char* name;
    std::string path;     // "%" stands for the scratch directory
    const char* reason;   // the system's message
    const char* setdisk;  // the expected setdisk line, or nullptr
    friend void PrintTo(const MissingDirectoryCase& c, std::ostream* os) { *os << c.name; }
};

class MissingDirectoryTest
    : public MenuTest,
      public ::testing::WithParamInterface<std::tuple<MissingDirectoryCase, const char*>> {};

TEST_P(MissingDirectoryTest, StartsNothingSaysWhyAndTheMenuComesBack)
{
    const auto& [c, wait] = GetParam();
    std::string path = c.path;
    // The scratch directory is not known when the parameters are built, so its path is put in
    // here, on a copy because the parameter is const.
    if (auto at = path.find('%'); at != std::string::npos)
        path.replace(at, 1, dir.path().string());
    // The program starts in this directory, so "missing" and "file" are looked up here, and a
    // command started by mistake would leave its file "ran" here.
    fs::create_directory(dir / "start");
    write_file(dir / "start/file", "");
    write_menu(menu_dat({{0, wait, "Missing", path, "touch ran"}}));
    RunResult r = run(click_entry(0) + "snap back.txt\nkey esc\n", {.stdin_text = "\n", .cwd = dir / "start"});
    SCOPED_TRACE("PATH " + path + ", WAIT " + wait);
    EXPECT_EQ(r.status, 69) << r.err;
    EXPECT_EQ(r.out, prompt);
    EXPECT_EQ(r.err, "menu: cannot change to the directory \"" + path + "\": " + c.reason + "\n");
    EXPECT_EQ(r.count_prefix("spawn"), 0) << r.trace_text();
    EXPECT_FALSE(fs::exists(dir / "start/ran"));
    EXPECT_EQ(r.count("graphics open 640 480"), 2) << "the menu comes back\n" << r.trace_text();
    EXPECT_FALSE(snapshot("back.txt").empty());
    // One attempt that failed: the program must not go on to try another directory.
    auto chdirs = r.lines_with("chdir");
    ASSERT_EQ(chdirs.size(), 1u) << r.trace_text();
    EXPECT_TRUE(chdirs[0].ends_with(" failed")) << chdirs[0];
    // A path with a drive letter selects the drive even though its directory then fails; one
    // without a letter must leave the drive alone.
    if (c.setdisk != nullptr) {
        EXPECT_TRUE(r.traced(c.setdisk)) << r.trace_text();
    } else {
        EXPECT_EQ(r.count_prefix("setdisk"), 0) << r.trace_text();
    }
}

// Each path is crossed with both WAIT letters. The q: case has no root because environment() takes
// no drive settings from the host and this test adds none.
INSTANTIATE_TEST_SUITE_P(
    Paths, MissingDirectoryTest,
    ::testing::Combine(
        ::testing::Values(
            MissingDirectoryCase{"MissingDirectory", "%/missing", "No such file or directory", nullptr},
            MissingDirectoryCase{"RelativeMissing", "missing", "No such file or directory", nullptr},
            MissingDirectoryCase{"AFile", "file", "Not a directory", nullptr},
            MissingDirectoryCase{"DriveWithoutARoot", "q:\\x", "No such file or directory", "setdisk 16"},
            MissingDirectoryCase{"MissingOnTheCurrentDrive", "c:\\missing", "No such file or directory",
                                 "setdisk 2"}),
        ::testing::Values("y", "n")),
    [](const auto& test) {
        // The suffix keeps names unique across the two modes, as in "AFile_Waiting". The letter is
        // made a std::string because == on two const char* would compare addresses.
        return std::string(std::get<0>(test.param).name) +
               (std::string(std::get<1>(test.param)) == "y" ? "_Waiting" : "_NotWaiting");
    });

}  // namespace
