// The Debian package that `cpack -G DEB` makes from the build tree (built
// for these tests by the ctest fixture package_build): its files, its
// control fields, what lintian says of it, and its command once unpacked.
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/install/installed_tree.h"
#include "tests/program/run_menu.h"

namespace fs = std::filesystem;
using install_test::CommandResult;
using install_test::run_command;
using namespace menu_test;

namespace {

// Strips newlines and spaces from the end only, so inner line breaks survive; an empty or
// all-blank string gives "". Without this, the newline that ends a command's output would get into
// the package's file name and the field comparisons.
std::string trimmed(std::string s)
{
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

std::string architecture()
{
    return trimmed(run_command({"dpkg", "--print-architecture"}).out);
}

// For version 1.2 on an amd64 machine the file name is the command's name followed by
// "_1.2_amd64.deb". The architecture is asked of dpkg on each call, so the tests are not tied to
// one kind of machine.
fs::path package()
{
    return fs::path(PACKAGE_DIR) / (std::string(MENU_COMMAND) + "_" + MENU_VERSION + "_" + architecture() + ".deb");
}

class PackageTest : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test's body, so a missing package gives this
    // one message rather than a string of dpkg-deb errors.
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(package())) << package() << " is missing: ctest runs package_build first";
    }

    // EXPECT, since ASSERT cannot be used in a function that returns a value: a failed query is
    // recorded and the test goes on with whatever was printed.
    std::string field(const std::string& name) const
    {
        CommandResult r = run_command({"dpkg-deb", "--field", package().string(), name});
        EXPECT_EQ(r.status, 0) << r.err;
        return trimmed(r.out);
    }
};

// dpkg-deb --contents lines: "MODE OWNER SIZE DATE TIME PATH".
struct Member {
    std::string mode, owner, path;
};

TEST_F(PackageTest, HoldsTheInstalledFilesOwnedByRoot)
{
    CommandResult r = run_command({"dpkg-deb", "--contents", package().string()});
    ASSERT_EQ(r.status, 0) << r.err;
    std::set<std::string> files;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        Member m;
        std::string size, date, time;
        // Size, date and time are read only to step over their columns.
        words >> m.mode >> m.owner >> size >> date >> time >> m.path;
        EXPECT_EQ(m.owner, "root/root") << line;
        // Directories must belong to root too, but their modes and paths are not compared.
        if (m.mode.starts_with("d"))
            continue;
        // The modules under libexec are loaded, not executed, so "sdl_display.so" must be
        // -rw-r--r-- while "menu" beside it must be -rwxr-xr-x.
        bool program = m.path.starts_with("./usr/bin/") ||
                       (m.path.starts_with("./usr/libexec/") && !m.path.ends_with(".so"));
        EXPECT_EQ(m.mode, program ? "-rwxr-xr-x" : "-rw-r--r--") << line;
        files.insert(m.path);
    }
    const std::string c = MENU_COMMAND;
    std::set<std::string> expected = {
        "./usr/bin/" + c,
        "./usr/libexec/" + c + "/menu",
        "./usr/libexec/" + c + "/sdl_display.so",
        "./usr/libexec/" + c + "/x11_display.so",
        "./usr/share/" + c + "/menu.dat",
        "./usr/share/" + c + "/kiosk/menu.dat",
        "./usr/share/applications/" + c + ".desktop",
        "./usr/share/doc/" + c + "/changelog.gz",
        "./usr/share/doc/" + c + "/copyright",
        "./usr/share/doc/" + c + "/examples/" + c + ".service",
        "./usr/share/doc/" + c + "/examples/xinitrc",
        "./usr/share/icons/hicolor/64x64/apps/" + c + ".png",
        "./usr/share/icons/hicolor/128x128/apps/" + c + ".png",
        "./usr/share/man/man1/" + c + ".1.gz",
    };
    // Comparing whole sets makes an unexpected extra file fail as well as a missing one.
    EXPECT_EQ(files, expected);
}

TEST_F(PackageTest, ControlFieldsNameThePackageAndTheLibrariesItNeeds)
{
    EXPECT_EQ(field("Package"), MENU_COMMAND);
    EXPECT_EQ(field("Version"), MENU_VERSION);
    EXPECT_EQ(field("Architecture"), architecture());
    EXPECT_EQ(field("Section"), "x11");
    EXPECT_EQ(field("Priority"), "optional");
    // The line break in the prefix requires the summary to be the whole first line, with a longer
    // description after it.
    EXPECT_TRUE(field("Description").starts_with(MENU_SUMMARY "\n")) << field("Description");
    EXPECT_NE(field("Maintainer").find('@'), std::string::npos);

    // Depends, as shlibdeps found it: "name (>= version), ...".
    std::set<std::string> depends;
    std::istringstream list(field("Depends"));
    for (std::string item; std::getline(list, item, ',');) {
        std::istringstream words(item);
        std::string name;
        // Extraction skips the blank after the comma and stops before the version: "libc6 (>=
        // 2.34), libx11-6" gives "libc6" and "libx11-6".
        words >> name;
        depends.insert(name);
    }
    // Further dependencies are allowed here, but the loop below requires the page to name them as
    // well.
    for (const char* library : {"libc6", "libsdl2-2.0-0", "libpng16-16", "libstdc++6", "libvterm0", "libx11-6"})
        EXPECT_TRUE(depends.contains(library)) << library << " missing from " << field("Depends");
    // The packaging page lists what the package needs.
    std::string page = read_file(fs::path(MENU_SOURCE_DIR) / "docs/packaging.md");
    for (const std::string& name : depends) {
        EXPECT_FALSE(name.ends_with("-dev")) << name;
        // The backquotes make the whole name match: "libc6" is not found in an entry for
        // "libc6-dev".
        EXPECT_NE(page.find("`" + name + "`"), std::string::npos) << name << " is not named in docs/packaging.md";
    }
}

// Every level but information (hardening hints) is a finding to fix.
TEST_F(PackageTest, LintianFindsNoErrorsOrWarnings)
{
    CommandResult r = run_command({"lintian", "--no-tag-display-limit", package().string()});
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        EXPECT_FALSE(line.starts_with("E: ") || line.starts_with("W: ")) << line;
    // Catches a lintian that could not run, whose output would have no finding lines to fail on.
    EXPECT_EQ(r.status, 0) << r.out << r.err;
}

// Built on MenuTest for its scratch directory and run(), so the check that the package exists is
// repeated in the test.
class UnpackedTest : public MenuTest {};

TEST_F(UnpackedTest, TheCommandMakesANewUsersMenuFromTheExample)
{
    ASSERT_TRUE(fs::exists(package())) << package() << " is missing: ctest runs package_build first";
    // Extracting only unpacks the files: nothing is installed on the machine and no maintainer
    // script runs.
    CommandResult r = run_command({"dpkg-deb", "--extract", package().string(), (dir / "root").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    fs::create_directory(dir / "home");
    // With an empty home and both variables unset, the tester's own menu and settings cannot be
    // picked up.
    RunResult run_result = run("key esc\n", {.env = {{"HOME", (dir / "home").string()}},
                                             .unset = {"MENU", "XDG_CONFIG_HOME"},
                                             .binary = dir / "root/usr/bin" / MENU_COMMAND});
    EXPECT_EQ(run_result.status, 69) << run_result.err;
    EXPECT_EQ(read_file(dir / "home/.config" / MENU_COMMAND / "menu.dat"),
              read_file(fs::path(MENU_SOURCE_DIR) / "examples/menu.dat"));
}

}  // namespace
