// The installed command, run headless as a user would: a menu of the user's
// own under the configuration directory, made from the system-wide menu or
// else the example on first use; in kiosk use the system-wide menu read in
// place; MENU, when set, passed on exactly; --help and --version touching
// no file; failures that say what to do.
#include <filesystem>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "installed_tree.h"
#include "tests/program/run_menu.h"

namespace fs = std::filesystem;
using namespace menu_test;
using install_test::InstalledTree;

namespace {

const std::string snap_and_leave = "snap screen.txt\nkey esc\n";

std::string example_menu()
{
    return read_file(fs::path(MENU_SOURCE_DIR) / "examples/menu.dat");
}

// Each test installs the project under its scratch directory, as
// `DESTDIR=dir/staged cmake --install build --prefix /usr`, and runs the
// command with HOME at the empty dir/home and no MENU.
class WrapperTest : public MenuTest {
protected:
    WrapperTest() { fs::create_directory(home()); }

    fs::path home() const { return dir / "home"; }
    fs::path users_menu() const { return home() / ".config" / MENU_COMMAND / "menu.dat"; }

    RunOptions as_user(const fs::path& command) const
    {
        return {.env = {{"HOME", home().string()}},
                .unset = {"MENU", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "MENU_KIOSK"},
                .binary = command};
    }
    RunOptions as_user() const { return as_user(tree.command()); }

    // The screen that the program itself draws for the example menu.
    Snapshot example_screen() const
    {
        fs::create_directory(dir / "reference");
        write_file(dir / "reference/menu.dat", example_menu());
        run("snap reference.txt\nkey esc\n", {.env = {{"MENU", (dir / "reference").string() + "/"}}});
        return snapshot("reference.txt");
    }

    InstalledTree tree{dir / "staged", "/usr"};
};

struct ConfigCase {
    const char* name;
    std::optional<std::string> xdg_config_home;  // appended to the scratch directory when absolute
    std::string menu_dir;                        // where the menu is made, relative to the scratch directory
    friend void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.name; }
};

class FirstRunTest : public WrapperTest, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(FirstRunTest, MakesTheUsersMenuFromTheExampleAndShowsIt)
{
    const ConfigCase& c = GetParam();
    RunOptions options = as_user();
    if (c.xdg_config_home) {
        std::string value = *c.xdg_config_home;
        options.env.emplace_back("XDG_CONFIG_HOME", value.starts_with("/") ? dir.path().string() + value : value);
        options.unset = {"MENU", "XDG_CONFIG_DIRS", "MENU_KIOSK"};
    }
    RunResult r = run(snap_and_leave, options);
    EXPECT_EQ(r.status, 69) << r.err;
    EXPECT_EQ(r.err, "");
    fs::path menu = dir / c.menu_dir / MENU_COMMAND / "menu.dat";
    EXPECT_EQ(read_file(menu), example_menu()) << menu;
    Snapshot shown = snapshot("screen.txt");
    EXPECT_FALSE(shown.empty());
    EXPECT_TRUE(shown == example_screen()) << "the menu shown is not the example";
    EXPECT_FALSE(fs::exists(dir / "menu.dat"));
    EXPECT_FALSE(fs::exists(tree.program().parent_path() / "menu.dat"));
}

INSTANTIATE_TEST_SUITE_P(
    ConfigDirectories, FirstRunTest,
    ::testing::Values(ConfigCase{"XdgConfigHomeUnset", std::nullopt, "home/.config"},
                      ConfigCase{"XdgConfigHomeSet", "/xdg", "xdg"},
                      // XDG's base directory rules ignore a relative or empty value.
                      ConfigCase{"XdgConfigHomeRelative", "xdg", "home/.config"},
                      ConfigCase{"XdgConfigHomeEmpty", "", "home/.config"}),
    CaseName());

// A system-wide menu, which an administrator owns: DIR/dosmenu/menu.dat in
// one of the XDG_CONFIG_DIRS, read-only. Its entry 0 echoes the directory's name.
class SystemMenuTest : public WrapperTest {
protected:
    fs::path system_menu(const std::string& config_dir) const { return dir / config_dir / MENU_COMMAND / "menu.dat"; }
    std::string make_system_menu(const std::string& config_dir) const
    {
        std::string menu = menu_dat({{0, "y", "Echo", "/", "echo " + config_dir}}, "2 4 14");
        fs::create_directories(system_menu(config_dir).parent_path());
        write_file(system_menu(config_dir), menu);
        fs::permissions(system_menu(config_dir), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        return menu;
    }
    RunOptions with_config_dirs(const std::string& dirs, bool kiosk) const
    {
        RunOptions options = as_user();
        options.unset = {"MENU", "XDG_CONFIG_HOME"};
        options.env.emplace_back("XDG_CONFIG_DIRS", dirs);
        options.env.emplace_back("MENU_KIOSK", kiosk ? "1" : "0");
        options.stdin_text = "\n";
        options.cwd = dir.path();
        return options;
    }
};

// XDG_CONFIG_DIRS as XDG's base directory rules read it: in order of
// preference, relative ones ignored. "rel" is relative to the current
// directory, where a menu is too.
struct ConfigDirsCase {
    const char* name;
    std::string dirs;    // with each %s the scratch directory
    std::string chosen;  // whose menu is used
    friend void PrintTo(const ConfigDirsCase& c, std::ostream* os) { *os << c.name; }
};

class ConfigDirsTest : public SystemMenuTest, public ::testing::WithParamInterface<ConfigDirsCase> {
protected:
    std::string config_dirs() const
    {
        std::string dirs = GetParam().dirs;
        for (auto at = dirs.find("%s"); at != std::string::npos; at = dirs.find("%s"))
            dirs.replace(at, 2, dir.path().string());
        return dirs;
    }
};

TEST_P(ConfigDirsTest, ANewUsersMenuIsACopyOfTheSystemWideMenu)
{
    for (const char* config_dir : {"rel", "first", "second"})
        make_system_menu(config_dir);
    RunResult r = run(click_entry(0) + "key esc\n", with_config_dirs(config_dirs(), false));
    EXPECT_EQ(r.status, 69) << r.err;
    EXPECT_EQ(r.out, GetParam().chosen + "\n Enter to continue:  \n");
    EXPECT_EQ(read_file(users_menu()), read_file(system_menu(GetParam().chosen)));
    EXPECT_EQ((fs::status(users_menu()).permissions() & fs::perms::owner_write), fs::perms::owner_write)
        << "the user's copy is the user's to edit";
}

TEST_P(ConfigDirsTest, KioskUseReadsTheSystemWideMenuInPlace)
{
    std::string first = make_system_menu("first"), second = make_system_menu("second");
    make_system_menu("rel");
    RunResult r = run(click_entry(0) + "key esc\nkey insert\nkey f2\n", with_config_dirs(config_dirs(), true));
    EXPECT_EQ(r.status, 3) << "the script ran out: nothing ended it\n" << r.err;
    EXPECT_EQ(r.out, GetParam().chosen + "\n Enter to continue:  \n");
    EXPECT_EQ(read_file(system_menu("first")), first);
    EXPECT_EQ(read_file(system_menu("second")), second);
    EXPECT_TRUE(fs::is_empty(home())) << "nothing copied into the user's configuration";
}

INSTANTIATE_TEST_SUITE_P(Lists, ConfigDirsTest,
                         ::testing::Values(ConfigDirsCase{"One", "%s/second", "second"},
                                           ConfigDirsCase{"FirstListedWins", "%s/first:%s/second", "first"},
                                           ConfigDirsCase{"WithoutAMenuSkipped", "%s/none:%s/second", "second"},
                                           ConfigDirsCase{"RelativeIgnored", "rel:%s/second", "second"}),
                         CaseName());

// Without a system-wide menu anywhere, kiosk use goes on with the user's own.
TEST_F(SystemMenuTest, KioskUseWithoutOneUsesTheUsersMenu)
{
    RunResult r = run("key esc\n", with_config_dirs((dir / "none").string(), true));
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(read_file(users_menu()), example_menu());
}

TEST_F(WrapperTest, AMenuAlreadyThereIsNeverReplaced)
{
    std::string mine = menu_dat({{0, "y", "Mine", "/", "true"}}, "1 2 3");
    fs::create_directories(users_menu().parent_path());
    write_file(users_menu(), mine);
    RunResult r = run("key esc\n", as_user());
    EXPECT_EQ(r.status, 69) << r.err;
    EXPECT_EQ(read_file(users_menu()), mine);
    EXPECT_EQ(std::distance(fs::directory_iterator(users_menu().parent_path()), fs::directory_iterator()), 1)
        << "the copy's scratch file was left behind";
}

// With MENU set, its value is the data file's prefix, exactly as the program
// itself takes it, and the configuration directory is not made.
struct MenuCase {
    const char* name;
    std::string menu;      // appended to the scratch directory, unless empty
    std::string datfile;   // relative to the scratch directory
    friend void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }
};

class MenuSetTest : public WrapperTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuSetTest, GoesWhereMenuSays)
{
    const MenuCase& c = GetParam();
    fs::create_directories(dir / "own");
    fs::create_directories(dir / "cwd");
    RunOptions options = as_user();
    options.unset = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "MENU_KIOSK"};
    options.env.emplace_back("MENU", c.menu.empty() ? "" : dir.path().string() + c.menu);
    options.cwd = dir / "cwd";
    RunResult r = run("key esc\n", options);
    EXPECT_EQ(r.status, 69) << r.err;
    EXPECT_EQ(read_file(dir / c.datfile), default_menu_dat()) << c.datfile;
    EXPECT_TRUE(fs::is_empty(home())) << "the configuration directory was made";
}

INSTANTIATE_TEST_SUITE_P(Values, MenuSetTest,
                         ::testing::Values(MenuCase{"Directory", "/own/", "own/menu.dat"},
                                           MenuCase{"PrefixOfAName", "/own/my-", "own/my-menu.dat"},
                                           MenuCase{"Empty", "", "cwd/menu.dat"}),
                         CaseName());

struct AnswerCase {
    const char* name;
    std::vector<std::string> args;
    friend void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }
};

class AnswerTest : public WrapperTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTest, PrintsAsTheProgramDoesAndTouchesNoFile)
{
    RunOptions options = as_user();
    options.args = GetParam().args;
    RunResult r = run("", options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    RunResult program = run("", {.args = GetParam().args});
    EXPECT_EQ(r.out, program.out);
    EXPECT_FALSE(r.out.empty());
    EXPECT_TRUE(fs::is_empty(home())) << "the configuration directory was made";
    EXPECT_FALSE(fs::exists(io() / "trace"));
}

INSTANTIATE_TEST_SUITE_P(Options, AnswerTest,
                         ::testing::Values(AnswerCase{"Help", {"--help"}}, AnswerCase{"Version", {"--version"}},
                                           AnswerCase{"VersionAfterAnotherArgument", {"-x", "--version"}}),
                         CaseName());

// A non-waiting entry's command takes over the process: its status is the
// command's own, through both the wrapper and the program.
TEST_F(WrapperTest, TheCommandsStatusComesThrough)
{
    fs::create_directories(users_menu().parent_path());
    write_file(users_menu(), menu_dat({{0, "n", "Five", "/", "exit 5"}}));
    RunResult r = run(click_entry(0), as_user());
    EXPECT_EQ(r.status, 5) << r.err;
}

// The command finds the program and the example from its own place.
TEST_F(WrapperTest, WorksThroughALink)
{
    fs::create_directory(dir / "bin");
    fs::create_symlink(tree.command(), dir / "bin" / MENU_COMMAND);
    RunResult r = run("key esc\n", as_user(dir / "bin" / MENU_COMMAND));
    EXPECT_EQ(r.status, 69) << r.err;
    EXPECT_EQ(read_file(users_menu()), example_menu());
}

TEST_F(WrapperTest, WorksUnderAnotherPrefixWithoutDestdir)
{
    InstalledTree elsewhere({}, dir / "opt");
    RunResult r = run("key esc\n", as_user(elsewhere.command()));
    EXPECT_EQ(r.status, 69) << r.err;
    EXPECT_EQ(read_file(users_menu()), example_menu());
}

// Without a HOME that names one directory wherever the program is, there
// is no place for the user's menu.
struct HomeCase {
    const char* name;
    std::optional<std::string> home;  // unset when empty
    std::string message;
    friend void PrintTo(const HomeCase& c, std::ostream* os) { *os << c.name; }
};

class HomeTest : public WrapperTest, public ::testing::WithParamInterface<HomeCase> {};

TEST_P(HomeTest, SaysWhatToSetAndEndsWith2)
{
    const HomeCase& c = GetParam();
    RunOptions options = as_user();
    options.env.clear();
    if (c.home)
        options.env.emplace_back("HOME", *c.home);
    else
        options.unset.push_back("HOME");
    options.cwd = dir.path();
    RunResult r = run("key esc\n", options);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, MENU_COMMAND ": " + c.message + "\n");
    EXPECT_TRUE(fs::is_empty(home()));
    EXPECT_TRUE(r.trace.empty()) << "the program was started";
}

INSTANTIATE_TEST_SUITE_P(
    Values, HomeTest,
    ::testing::Values(
        HomeCase{"Unset", std::nullopt,
                 "HOME is not set: set HOME, or set MENU to the directory of your menu.dat followed by /"},
        HomeCase{"Relative", "home",
                 "HOME=home is not a full path: set HOME to the full path of your home directory, or set MENU to "
                 "the directory of your menu.dat followed by /"}),
    CaseName());

TEST_F(WrapperTest, AConfigurationDirectoryThatCannotBeMadeEndsWith74)
{
    write_file(home() / ".config", "a file in the way");
    RunResult r = run("key esc\n", as_user());
    EXPECT_EQ(r.status, 74);
    EXPECT_NE(r.err.find(MENU_COMMAND ": cannot make " + (home() / ".config" / MENU_COMMAND).string() +
                         " for your menu: make it yourself, or set MENU to another directory followed by /\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(read_file(home() / ".config"), "a file in the way");
    EXPECT_TRUE(r.trace.empty()) << "the program was started";
}

TEST_F(WrapperTest, WithoutTheExampleTheProgramMakesAnEmptyMenu)
{
    fs::remove(tree.example());
    RunResult r = run("key esc\n", as_user());
    EXPECT_EQ(r.status, 69);
    // The program's own report of the missing file follows.
    EXPECT_TRUE(r.err.starts_with(MENU_COMMAND ": no example menu at " + tree.example().string() +
                                  ": starting with an empty menu\n"))
        << r.err;
    EXPECT_EQ(read_file(users_menu()), default_menu_dat());
}

// Beside the installed program, its window's modules are found and loaded:
// the X11 display's finds no X display, and SDL then says that it finds none.
TEST_F(WrapperTest, TheInstalledProgramLoadsItsWindowsModule)
{
    EXPECT_TRUE(fs::exists(tree.program().parent_path() / "sdl_display.so"));
    EXPECT_TRUE(fs::exists(tree.program().parent_path() / "x11_display.so"));
    RunOptions options = as_user();
    options.env.insert(options.env.end(), {{"MENU_DISPLAY", "window"}, {"DISPLAY", ":4095"}});
    RunResult r = run("key esc\n", options);
    EXPECT_EQ(r.status, 69);
    EXPECT_THAT(r.out, testing::StartsWith("\nGraphics error: cannot open the X display \":4095\""));
}

TEST_F(WrapperTest, WithoutTheProgramSaysToInstallAgain)
{
    fs::remove(tree.program());
    RunResult r = run("key esc\n", as_user());
    EXPECT_EQ(r.status, 69);
    EXPECT_EQ(r.err, MENU_COMMAND ": the launcher is missing at " + tree.program().string() + ": install " +
                         MENU_COMMAND " again\n");
    EXPECT_TRUE(fs::is_empty(home()));
}

}  // namespace
