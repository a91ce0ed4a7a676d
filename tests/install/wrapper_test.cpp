// The installed command, run headless as a user would: a menu of the user's
// own under the configuration directory, made from the example on first
// use; MENU, when set, passed on exactly; --help and --version touching no
// file; failures that say what to do.
#include <filesystem>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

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
        return {.env = {{"HOME", home().string()}}, .unset = {"MENU", "XDG_CONFIG_HOME"}, .binary = command};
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
        options.unset = {"MENU"};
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
    options.unset = {"XDG_CONFIG_HOME"};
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
