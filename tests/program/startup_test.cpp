// Start-up: the three failures of a menu cycle's start, the two ways out of
// the menu itself, and where the data file is looked for.
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "run_menu.h"

namespace fs = std::filesystem;
using namespace menu_test;

namespace {

class StartupTest : public MenuTest {};

TEST_F(StartupTest, GraphicsErrorIsPrintedAndEndsWith69BeforeGraphicsOpens)
{
    RunResult r = run("key esc\n", {.env = {{"MENU_ADAPTER", "cga"}}});
    EXPECT_EQ(r.status, 69);
    EXPECT_TRUE(r.out.starts_with("\nGraphics error: ")) << r.out;
    EXPECT_TRUE(r.out.ends_with("\n")) << r.out;
    EXPECT_GT(r.out.size(), std::string("\nGraphics error: \n").size()) << "the library's message is missing";
    EXPECT_EQ(r.count_prefix("graphics open"), 0) << r.trace_text();
    EXPECT_EQ(r.count("graphics close"), 0) << r.trace_text();
    EXPECT_FALSE(fs::exists(datfile())) << "the data file is read only after the mouse start-up";
}

// The two failures after graphics has started: a message, a second's wait,
// then graphics closed and status 69.
struct FailureCase {
    const char* name;
    std::pair<std::string, std::string> setting;
    std::string out;          // standard output
    std::string not_reached;  // the start of a trace line that must not appear
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class StartupFailureTest : public MenuTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(StartupFailureTest, WaitsOneSecondThenClosesGraphicsAndEndsWith69)
{
    const FailureCase& c = GetParam();
    RunResult r = run("key esc\n", {.env = {c.setting}});
    SCOPED_TRACE(c.setting.first + "=" + c.setting.second);
    EXPECT_EQ(r.status, 69);
    EXPECT_EQ(r.out, c.out);
    int open = r.find("graphics open 640 480");
    int wait = r.find("delay 1000", open);
    int close = r.find("graphics close", wait);
    EXPECT_TRUE(open >= 0 && wait > open && close > wait) << r.trace_text();
    EXPECT_EQ(r.count_prefix(c.not_reached), 0) << r.trace_text();
    EXPECT_FALSE(fs::exists(datfile())) << "the data file is read only after the mouse start-up";
}

INSTANTIATE_TEST_SUITE_P(
    Failures, StartupFailureTest,
    ::testing::Values(
        // The message is drawn on the graphics screen, not written.
        FailureCase{"NoMouseDriver", {"MENU_MOUSE", "0"}, "", "mouse xlimit"},
        // The buffer comes before the mouse start-up.
        FailureCase{"NoMemoryForTheCellImage", {"MENU_FAR_HEAP", "0"}, "Not enough memory\n", "mouse reset"}),
    CaseName());

// A data file that cannot be written ends the first menu cycle, before the
// menu is painted: both reports, a second's wait, status 74, graphics left open.
// (A menu.dat that may be read but not written is shown: kiosk_test.)
struct UnwritableCase {
    const char* name;
    std::string menu;     // appended to the scratch directory's path
    std::string message;  // the system's message in both reports
    friend void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.name; }
};

class UnwritableTest : public MenuTest, public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(UnwritableTest, EndsWithStatus74AfterASecondWithGraphicsStillOpen)
{
    const UnwritableCase& c = GetParam();
    RunResult r = run("key esc\n", {.env = {{"MENU", dir.path().string() + c.menu}}});
    EXPECT_EQ(r.status, 74);
    EXPECT_EQ(r.out, "writing new data file\n\n");
    EXPECT_EQ(r.err, "read data error:: " + c.message + "\nwrite data error:: " + c.message + "\n");
    int wait = r.find("delay 1000");
    EXPECT_TRUE(wait >= 0 && r.find("exit 74", wait) > wait) << r.trace_text();
    EXPECT_EQ(r.count("graphics close"), 0) << r.trace_text();
    EXPECT_EQ(r.count("mouse show"), 0) << "the menu is never painted\n" << r.trace_text();
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnwritableTest,
    ::testing::Values(UnwritableCase{"MissingDirectory", "/none/", "No such file or directory"}),
    CaseName());

TEST_F(StartupTest, EscEndsWith69AndLeavesGraphicsOpen)
{
    write_menu(default_menu_dat());
    RunResult r = run("key esc\n");
    EXPECT_EQ(r.status, 69);
    EXPECT_TRUE(r.traced("graphics open 640 480")) << r.trace_text();
    EXPECT_EQ(r.count("graphics close"), 0) << r.trace_text();
    EXPECT_EQ(r.count_prefix("spawn"), 0) << r.trace_text();
    EXPECT_EQ(read_file(datfile()), default_menu_dat()) << "Esc writes nothing";
    auto mouse = r.lines_with("mouse");
    ASSERT_FALSE(mouse.empty()) << r.trace_text();
    EXPECT_EQ(mouse.back(), "mouse hide") << "the pointer stays hidden";
}

TEST_F(StartupTest, EgaScreenGivesTheSameMenuOnFewerRows)
{
    write_menu(default_menu_dat());
    RunResult r = run("snap ega.txt\nkey esc\n", {.env = {{"MENU_ADAPTER", "ega"}}});
    EXPECT_EQ(r.status, 69);
    EXPECT_TRUE(r.traced("graphics open 640 350")) << r.trace_text();
    // The limits follow the cell size: 79 x 43 cells.
    EXPECT_TRUE(r.traced("mouse xlimit 79 560")) << r.trace_text();
    EXPECT_TRUE(r.traced("mouse ylimit 5 306")) << r.trace_text();
    Snapshot s = snapshot("ega.txt");
    EXPECT_EQ(s.width(), 640);
    EXPECT_EQ(s.height(), 350);
}

TEST_F(StartupTest, PointerIsLimitedToTheGridAndItsStrips)
{
    write_menu(default_menu_dat());
    RunResult r = run("key esc\n");
    EXPECT_TRUE(r.traced("mouse xlimit 79 560")) << r.trace_text();
    EXPECT_TRUE(r.traced("mouse ylimit 5 420")) << r.trace_text();
}

struct ExitCellCase {
    const char* name;
    std::string steps;
    friend void PrintTo(const ExitCellCase& c, std::ostream* os) { *os << c.name; }
};

class ExitCellTest : public MenuTest, public ::testing::WithParamInterface<ExitCellCase> {};

TEST_P(ExitCellTest, EndsWith69AfterClosingGraphicsAndStartsNothing)
{
    // The exit cell's own fields name a command and another label: neither matters.
    write_menu(menu_dat({{0, "y", "Echo", dir.path().string(), "echo 0"},
                         {29, "y", "Quit", "Title", "exit 5"}}));
    RunResult r = run(GetParam().steps + "key esc\n");
    EXPECT_EQ(r.status, 69) << r.out << r.err;
    EXPECT_EQ(r.count("graphics close"), 1) << r.trace_text();
    EXPECT_EQ(r.count_prefix("spawn"), 0) << r.trace_text();
    EXPECT_EQ(r.count_prefix("chdir"), 0) << r.trace_text();
    EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Releases, ExitCellTest,
    ::testing::Values(ExitCellCase{"Click", click_entry(29)},
                      ExitCellCase{"FromAnotherCell", move_to(cell_centre(0)) + "down\n" +
                                                          move_to(cell_centre(29)) + "up\n"},
                      ExitCellCase{"OnItsTopLeftEdges", "click 474 354\n"},
                      ExitCellCase{"RightButton", move_to(cell_centre(29)) + "down right\nup right\n"}),
    CaseName());

// Where the data file is looked for, from MENU.
struct MenuValueCase {
    const char* name;
    std::string value;          // appended to the scratch directory's path; "" leaves MENU empty
    std::string expected;       // the data file's place, relative to the scratch directory
    friend void PrintTo(const MenuValueCase& c, std::ostream* os) { *os << c.name; }
};

class MenuValueTest : public MenuTest, public ::testing::WithParamInterface<MenuValueCase> {};

TEST_P(MenuValueTest, DataFileIsCreatedWhereMenuSays)
{
    const MenuValueCase& c = GetParam();
    fs::create_directory(dir / "cwd");
    std::string value = c.value == "" ? "" : dir.path().string() + c.value;
    RunResult r = run("key esc\n", {.env = {{"MENU", value}}, .cwd = dir / "cwd"});
    SCOPED_TRACE("MENU=" + value.substr(0, 80));
    EXPECT_EQ(r.status, 69) << r.err;
    EXPECT_EQ(read_file(dir / c.expected), default_menu_dat()) << c.expected;
    int files = 0;
    for (const auto& f : fs::recursive_directory_iterator(dir.path()))
        files += f.path().filename().string().ends_with("menu.dat");
    EXPECT_EQ(files, 1) << "one data file only";
}

INSTANTIATE_TEST_SUITE_P(
    Values, MenuValueTest,
    ::testing::Values(MenuValueCase{"DirectoryWithSlash", "/", "menu.dat"},
                      MenuValueCase{"DirectoryWithBackslash", "\\", "menu.dat"},
                      MenuValueCase{"NoTrailingSeparator", "/pre", "premenu.dat"},
                      MenuValueCase{"SubdirectoryWithoutSeparator", "/cwd", "cwdmenu.dat"},
                      MenuValueCase{"Empty", "", "cwd/menu.dat"}),
    CaseName());

// A MENU too long for a path is a setting error: status 2 and the message
// before anything else, and no data file made anywhere.
TEST_F(MenuTest, AMenuTooLongForAPathEndsWithStatus2AndMakesNothing)
{
    fs::create_directory(dir / "cwd");
    RunResult r = run("key esc\n", {.env = {{"MENU", dir.path().string() + "/" + std::string(5000, 'x') + "/"}},
                                    .cwd = dir / "cwd"});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_TRUE(r.err.starts_with("menu: MENU is too long: ")) << r.err;
    EXPECT_TRUE(fs::is_empty(dir / "cwd"));
    EXPECT_FALSE(r.traced("graphics open 640 480")) << r.trace_text();
}

// A relative MENU names the data file from the directory the program
// started in, also after an entry has changed to its own directory: the
// menu read after the command is the same file, and none is made there.
struct RelativeMenuCase {
    const char* name;
    std::string value;     // MENU, relative
    std::string datfile;   // relative to the start directory
    friend void PrintTo(const RelativeMenuCase& c, std::ostream* os) { *os << c.name; }
};

class RelativeMenuTest : public MenuTest, public ::testing::WithParamInterface<RelativeMenuCase> {};

TEST_P(RelativeMenuTest, NamesTheSameFileAfterAnEntryChangedDirectory)
{
    const RelativeMenuCase& c = GetParam();
    fs::create_directories(dir / "start/sub");
    fs::create_directory(dir / "elsewhere");
    const std::string menu = menu_dat({{0, "y", "Away", (dir / "elsewhere").string(), "true"}}, "3 4 5");
    write_file(dir / "start" / c.datfile, menu);
    // The title edit after the command saves to the same file.
    RunResult r = run(click_entry(0) + "move 300 30\nkey insert\nkey end\ntype !\nkey enter\nkey esc\n",
                      {.stdin_text = "\n", .env = {{"MENU", c.value}}, .cwd = dir / "start"});
    EXPECT_EQ(r.status, 69) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.traced("chdir \"" + (dir / "elsewhere").string() + "\" ok")) << r.trace_text();
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
    std::string edited = menu;
    edited.replace(edited.find("DOS,Menu,"), 9, "DOS,Menu!,");
    EXPECT_EQ(read_file(dir / "start" / c.datfile), edited);
}

INSTANTIATE_TEST_SUITE_P(Values, RelativeMenuTest,
                         ::testing::Values(RelativeMenuCase{"Dot", "./", "menu.dat"},
                                           RelativeMenuCase{"Empty", "", "menu.dat"},
                                           RelativeMenuCase{"Subdirectory", "sub/", "sub/menu.dat"},
                                           RelativeMenuCase{"DriveRelative", "c:sub\\", "sub/menu.dat"}),
                         CaseName());

// Where the data file is looked for without MENU: from the program's own path.
struct ProgramPathCase {
    const char* name;
    std::string program;   // where the binary is copied, relative to the scratch directory
    std::string expected;  // the data file's place, relative to the scratch directory
    friend void PrintTo(const ProgramPathCase& c, std::ostream* os) { *os << c.name; }
};

class ProgramPathTest : public MenuTest, public ::testing::WithParamInterface<ProgramPathCase> {};

TEST_P(ProgramPathTest, DataFileIsCreatedBesideTheProgramUnlessADotComesFirst)
{
    const ProgramPathCase& c = GetParam();
    ASSERT_EQ(dir.path().string().find('.'), std::string::npos)
        << "a '.' in the scratch directory's path " << dir.path() << " would decide the search";
    fs::path program = dir / c.program;
    fs::create_directories(program.parent_path());
    fs::copy_file(MENU_BINARY, program);
    fs::permissions(program, fs::perms::owner_all);
    fs::create_directory(dir / "cwd");

    RunResult r = run("key esc\n", {.env = {{"MENU_DRIVE_D", dir.path().string() + "/root"}},
                                    .unset = {"MENU"},
                                    .binary = program,
                                    .cwd = dir / "cwd"});
    EXPECT_EQ(r.status, 69) << r.err;
    EXPECT_EQ(read_file(dir / c.expected), default_menu_dat()) << c.program << " -> " << c.expected;
    EXPECT_FALSE(fs::exists(dir / "cwd/menu.dat"));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ProgramPathTest,
    ::testing::Values(ProgramPathCase{"NoDotAnywhere", "plain/bin/menu", "plain/bin/menu.dat"},
                      ProgramPathCase{"DotInTheFileName", "bin/menu.exe", "bin/menu.dat"},
                      ProgramPathCase{"DotInADirectory", "a.b/bin/menu", "menu.dat"},
                      ProgramPathCase{"DotsInTwoDirectories", "x/a.b/c.d/menu", "x/menu.dat"},
                      ProgramPathCase{"AtADrivesRoot", "root/menu", "root/menu.dat"}),
    CaseName());

}  // namespace
