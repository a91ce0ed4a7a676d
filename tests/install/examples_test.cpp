// The session examples, as they come and made locked screens: the systemd
// user unit is one that systemd accepts for the installed command, and the
// .xinitrc starts the launcher again until it ends with 69.
#include <filesystem>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "installed_tree.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;
using install_test::CommandResult;
using install_test::InstalledTree;
using install_test::run_command;
using test_support::read_file;
using test_support::ScratchDir;
using test_support::write_file;

namespace {

const fs::path examples = fs::path(MENU_SOURCE_DIR) / "examples";

// Each example as it comes, and made a locked screen as the README says:
// the # before its kiosk line taken out.
struct ExampleCase {
    const char* name;
    bool locked;
    friend void PrintTo(const ExampleCase& c, std::ostream* os) { *os << c.name; }
};

// The example's text; locked, without the # before its line that sets MENU_KIOSK=1.
std::string example(const std::string& file, bool locked)
{
    std::string text = read_file(examples / file);
    if (!locked)
        return text;
    const std::string line = file == "xinitrc" ? "\n#MENU_KIOSK=1;" : "\n#Environment=MENU_KIOSK=1\n";
    auto at = text.find(line);
    EXPECT_NE(at, std::string::npos) << file << " has no kiosk line";
    if (at != std::string::npos)
        text.erase(at + 1, 1);
    return text;
}

class ExampleTest : public ::testing::TestWithParam<ExampleCase> {};

TEST_P(ExampleTest, SystemdAcceptsTheUnitForTheInstalledCommand)
{
    ScratchDir dir;
    InstalledTree tree(dir / "staged", "/usr");
    // The unit names the command where the package puts it; here it is staged.
    std::string staged = example(std::string(MENU_COMMAND) + ".service", GetParam().locked);
    const std::string exec = "\nExecStart=/usr/";
    auto at = staged.find(exec);
    ASSERT_NE(at, std::string::npos);
    staged.replace(at, exec.size(), "\nExecStart=" + tree.root().string() + "/");
    EXPECT_EQ(staged.find("\nEnvironment=MENU_KIOSK=1\n") != std::string::npos, GetParam().locked);
    fs::path file = dir / (std::string(MENU_COMMAND) + ".service");
    write_file(file, staged);
    CommandResult r = run_command({"systemd-analyze", "verify", file.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "") << "systemd ignored part of the unit";
}

// The launcher is a stand-in that ends with 0, then 3, then 69.
TEST_P(ExampleTest, XinitrcStartsTheLauncherFullScreenAgainUntilItEndsWith69)
{
    ScratchDir dir;
    fs::create_directory(dir / "bin");
    write_file(dir / "bin" / MENU_COMMAND,
               "#!/bin/sh\n"
               "echo \"$MENU_DISPLAY ${MENU_KIOSK-unset}\" >> \"$LOG\"\n"
               "case $(wc -l < \"$LOG\") in 1) exit 0 ;; 2) exit 3 ;; *) exit 69 ;; esac\n");
    fs::permissions(dir / "bin" / MENU_COMMAND, fs::perms::owner_all);
    write_file(dir / "xinitrc", example("xinitrc", GetParam().locked));
    CommandResult r = run_command({"sh", (dir / "xinitrc").string()},
                                  {{"PATH", (dir / "bin").string() + ":/usr/bin:/bin"},
                                   {"LOG", (dir / "log").string()}});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string once = GetParam().locked ? "fullscreen 1\n" : "fullscreen unset\n";
    EXPECT_EQ(read_file(dir / "log"), once + once + once);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleTest,
                         ::testing::Values(ExampleCase{"AsTheyCome", false}, ExampleCase{"Locked", true}),
                         test_support::CaseName());

}  // namespace
