// Where the data file is looked for: MENU as a prefix, else the directory
// part of the program's path, made full against the current directory; and
// what happens with values that do not fit.
#include <climits>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "shell/datfile.h"
#include "shell/menu.h"
#include "tests/support/scratch.h"

namespace {

// One row of a table-driven test of SET_DATFILE, which writes the data file's full path to the
// global DATFILE from a MENU value and a program path. A single test body runs each row and
// compares both the path and whether anything was said on standard error. Two lists supply the
// rows, one with MENU set and one without it; a MENU that is too long ends the program and so has
// a death test of its own.
struct DatfileCase {
    const char* name;
    const char* menu;  // null: MENU is not set
    std::string prog;
    std::string expected;
    bool complains = false;
    friend void PrintTo(const DatfileCase& c, std::ostream* os) { *os << c.name; }
};

class DatfileTest : public testing::TestWithParam<DatfileCase> {};

TEST_P(DatfileTest, DatfileHoldsThePrefixAndTheName)
{
    const DatfileCase& c = GetParam();
    // Leaves no terminator anywhere in the buffer, so the comparison below holds only if
    // SET_DATFILE writes the whole string and its end.
    std::memset(DATFILE, 'x', sizeof DATFILE);
    testing::internal::CaptureStderr();
    SET_DATFILE(c.menu, c.prog.c_str());
    std::string err = testing::internal::GetCapturedStderr();
    SCOPED_TRACE(std::string("MENU ") + (c.menu ? c.menu : "unset") + ", program " + c.prog.substr(0, 60));
    EXPECT_EQ(std::string(DATFILE), c.expected);
    EXPECT_EQ(!err.empty(), c.complains) << err;
}

// A relative path as the current directory makes it full.
std::string here(const std::string& relative)
{
    // Joins without tidying the path: "./menu.dat" keeps its "./", as the expected values need.
    return std::filesystem::current_path().string() + "/" + relative;
}

// The 9 is the leading slash and the 8 characters of "menu.dat", the 1 the terminator. Were
// DATFILE 100 bytes, this would be a slash and 90 m's: 91 + 8 = 99 characters.
const std::string longest_menu = "/" + std::string(sizeof DATFILE - 1 - 9, 'm');  // with "menu.dat" it just fits
const std::string too_long_menu = longest_menu + "m";

// A MENU that does not fit, as it is or once made full, is a setting error.
TEST(DatfileDeathTest, AMenuTooLongEndsWithStatus2)
{
    // With "menu.dat" this fills DATFILE exactly, so it is the current directory put in front that
    // makes it too long.
    const std::string relative_that_fits_only_as_it_is(sizeof DATFILE - 1 - 8, 'm');
    for (const std::string& menu : {too_long_menu, relative_that_fits_only_as_it_is})
        EXPECT_EXIT(SET_DATFILE(menu.c_str(), "/bin/menu"), testing::ExitedWithCode(2),
                    "^menu: MENU is too long: the data file's full path must be shorter than " +
                        std::to_string(sizeof DATFILE) + " characters; set MENU to a shorter directory\n$");
}

// MENU goes directly before "menu.dat" with no separator added. JustFits keeps a pointer into
// longest_menu, which must therefore outlive the tests.
INSTANTIATE_TEST_SUITE_P(
    FromMenu, DatfileTest,
    testing::Values(DatfileCase{"DirectoryWithSlash", "/home/u/menus/", "/bin/menu", "/home/u/menus/menu.dat"},
                    DatfileCase{"DirectoryWithBackslash", "c:\\menus\\", "/bin/menu", "c:\\menus\\menu.dat"},
                    DatfileCase{"NoTrailingSeparator", "/home/u/menus", "/bin/menu", "/home/u/menusmenu.dat"},
                    DatfileCase{"Empty", "", "/bin/menu", here("menu.dat")},
                    DatfileCase{"Relative", "./", "/bin/menu", here("./menu.dat")},
                    DatfileCase{"RelativeDirectory", "sub\\", "/bin/menu", here("sub\\menu.dat")},
                    DatfileCase{"JustFits", longest_menu.c_str(), "/bin/menu", longest_menu + "menu.dat"}),
    test_support::CaseName());

// The directory ends at the last separator before the first dot: "/opt/menu-1.2/bin/menu" is cut
// to "/opt/menu-1" and then to "/opt/". If no separator comes before that dot, as in "a.b/menu",
// the last separator of the whole path counts. A program path that is too long, unlike such a
// MENU, brings a complaint and the current directory.
INSTANTIATE_TEST_SUITE_P(
    FromProgramPath, DatfileTest,
    testing::Values(DatfileCase{"DosPath", nullptr, "c:\\tools\\menu.exe", "c:\\tools\\menu.dat"},
                    DatfileCase{"DosDriveRoot", nullptr, "c:\\menu.exe", "c:\\menu.dat"},
                    DatfileCase{"DotInADosDirectory", nullptr, "c:\\a.b\\bin\\menu.exe", "c:\\menu.dat"},
                    DatfileCase{"HostPathWithoutDot", nullptr, "/usr/local/bin/menu", "/usr/local/bin/menu.dat"},
                    DatfileCase{"DotInAHostDirectory", nullptr, "/opt/menu-1.2/bin/menu", "/opt/menu.dat"},
                    DatfileCase{"AtTheHostRoot", nullptr, "/menu", "/menu.dat"},
                    DatfileCase{"NoSeparator", nullptr, "menu", here("menu.dat")},
                    DatfileCase{"DotWithoutSeparator", nullptr, "menu.exe", here("menu.dat")},
                    DatfileCase{"DotBeforeAnySeparator", nullptr, "a.b/menu", here("a.b/menu.dat")},
                    DatfileCase{"DotAtIndex0IsNotLookedAt", nullptr, ".hidden/menu", here(".hidden/menu.dat")},
                    DatfileCase{"EmptyPath", nullptr, "", here("menu.dat")},
                    DatfileCase{"TooLong", nullptr, "/" + std::string(PATH_MAX, 'p') + "/menu", here("menu.dat"), true}),
    test_support::CaseName());

}  // namespace
