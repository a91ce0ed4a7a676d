// The session examples as an install leaves them, as they come and made
// locked screens, for the package (under /usr) and a source install (under
// /usr/local): each names the command where that install put it; the systemd
// user unit is one that systemd accepts, and it and the .xinitrc start the
// launcher again on every end but 69 (75 included).
#include <filesystem>
#include <ostream>
#include <set>
#include <sstream>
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

const std::string unit_name = std::string(MENU_COMMAND) + ".service";

struct ExampleCase {
    const char* name;
    const char* prefix;
    bool locked;  // made a locked screen as the README says: the # before its kiosk line taken out
    friend void PrintTo(const ExampleCase& c, std::ostream* os) { *os << c.name; }
};

class ExampleTest : public ::testing::TestWithParam<ExampleCase> {
protected:
    // The installed example's text, locked when the case says so.
    std::string example(const std::string& file) const
    {
        std::string text = read_file(tree.share() / "doc" / MENU_COMMAND / "examples" / file);
        if (!GetParam().locked)
            return text;
        const std::string line = file == "xinitrc" ? "\n#MENU_KIOSK=1;" : "\n#Environment=MENU_KIOSK=1\n";
        auto at = text.find(line);
        EXPECT_NE(at, std::string::npos) << file << " has no kiosk line";
        if (at != std::string::npos)
            text.erase(at + 1, 1);
        return text;
    }
    // Where the command is for the installed system, and where it is staged here.
    std::string installed_command() const { return std::string(GetParam().prefix) + "/bin/" + MENU_COMMAND; }

    ScratchDir dir;
    InstalledTree tree{dir / "staged", GetParam().prefix};
};

// The values of a unit's setting, from each of its lines.
std::set<std::string> values(const std::string& unit, const std::string& name)
{
    std::set<std::string> found;
    std::istringstream lines(unit);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with(name + "="))
            continue;
        std::istringstream words(line.substr(name.size() + 1));
        for (std::string word; words >> word;)
            found.insert(word);
    }
    return found;
}

TEST_P(ExampleTest, SystemdAcceptsTheUnitForTheInstalledCommand)
{
    std::string unit = example(unit_name);
    EXPECT_EQ(values(unit, "ExecStart"), std::set<std::string>{installed_command()});
    EXPECT_EQ(values(unit, "Environment").contains("MENU_KIOSK=1"), GetParam().locked);
    // systemd looks for the command, which is staged here.
    const std::string exec = "\nExecStart=" + installed_command() + "\n";
    auto at = unit.find(exec);
    ASSERT_NE(at, std::string::npos);
    unit.replace(at, exec.size(), "\nExecStart=" + tree.command().string() + "\n");
    fs::path file = dir / unit_name;
    write_file(file, unit);
    CommandResult r = run_command({"systemd-analyze", "verify", file.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "") << "systemd ignored part of the unit";
}

// With Restart=always, systemd starts the unit again on every end but those
// of RestartPreventExitStatus.
TEST_P(ExampleTest, TheUnitRestartsOn75AndNotOn69)
{
    const std::string unit = example(unit_name);
    EXPECT_EQ(values(unit, "Restart"), std::set<std::string>{"always"});
    EXPECT_EQ(values(unit, "RestartPreventExitStatus"), std::set<std::string>{"69"});
    EXPECT_EQ(values(unit, "SuccessExitStatus"), std::set<std::string>{"69"}) << "69 is no failure";
}

// The installed command is a stand-in that ends with 0, 75, 3, then 69.
TEST_P(ExampleTest, XinitrcStartsTheLauncherFullScreenAgainUntilItEndsWith69)
{
    std::string xinitrc = example("xinitrc");
    const std::string run = "'" + installed_command() + "'";
    auto at = xinitrc.find("\n    " + run + "\n");
    ASSERT_NE(at, std::string::npos) << xinitrc;
    xinitrc.replace(at + 5, run.size(), "'" + tree.command().string() + "'");
    write_file(tree.command(),
               "#!/bin/sh\n"
               "echo \"$MENU_DISPLAY ${MENU_KIOSK-unset}\" >> \"$LOG\"\n"
               "case $(wc -l < \"$LOG\") in 1) exit 0 ;; 2) exit 75 ;; 3) exit 3 ;; *) exit 69 ;; esac\n");
    write_file(dir / "xinitrc", xinitrc);
    CommandResult r = run_command({"sh", (dir / "xinitrc").string()}, {{"LOG", (dir / "log").string()}});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string once = GetParam().locked ? "fullscreen 1\n" : "fullscreen unset\n";
    EXPECT_EQ(read_file(dir / "log"), once + once + once + once);
}

INSTANTIATE_TEST_SUITE_P(Installs, ExampleTest,
                         ::testing::Values(ExampleCase{"PackageAsItComes", "/usr", false},
                                           ExampleCase{"PackageLocked", "/usr", true},
                                           ExampleCase{"SourceInstallAsItComes", "/usr/local", false},
                                           ExampleCase{"SourceInstallLocked", "/usr/local", true}),
                         test_support::CaseName());

}  // namespace
