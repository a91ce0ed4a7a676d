// Where the data file is looked for: MENU as a prefix, else the directory
// part of the program's path, and what happens with values that do not fit.
#include <climits>
#include <cstring>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "shell/datfile.h"
#include "shell/menu.h"
#include "tests/support/scratch.h"

namespace {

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
    std::memset(DATFILE, 'x', sizeof DATFILE);
    testing::internal::CaptureStderr();
    SET_DATFILE(c.menu, c.prog.c_str());
    std::string err = testing::internal::GetCapturedStderr();
    SCOPED_TRACE(std::string("MENU ") + (c.menu ? c.menu : "unset") + ", program " + c.prog.substr(0, 60));
    EXPECT_EQ(std::string(DATFILE), c.expected);
    EXPECT_EQ(!err.empty(), c.complains) << err;
}

const std::string longest_menu(sizeof DATFILE - 1 - 8, 'm');  // with "menu.dat" it just fits
const std::string too_long_menu = longest_menu + "m";

INSTANTIATE_TEST_SUITE_P(
    FromMenu, DatfileTest,
    testing::Values(DatfileCase{"DirectoryWithSlash", "/home/u/menus/", "/bin/menu", "/home/u/menus/menu.dat"},
                    DatfileCase{"DirectoryWithBackslash", "c:\\menus\\", "/bin/menu", "c:\\menus\\menu.dat"},
                    DatfileCase{"NoTrailingSeparator", "/home/u/menus", "/bin/menu", "/home/u/menusmenu.dat"},
                    DatfileCase{"Empty", "", "/bin/menu", "menu.dat"},
                    DatfileCase{"JustFits", longest_menu.c_str(), "/bin/menu", longest_menu + "menu.dat"},
                    DatfileCase{"OneTooLong", too_long_menu.c_str(), "/bin/menu", "menu.dat", true}),
    test_support::CaseName());

INSTANTIATE_TEST_SUITE_P(
    FromProgramPath, DatfileTest,
    testing::Values(DatfileCase{"DosPath", nullptr, "c:\\tools\\menu.exe", "c:\\tools\\menu.dat"},
                    DatfileCase{"DosDriveRoot", nullptr, "c:\\menu.exe", "c:\\menu.dat"},
                    DatfileCase{"DotInADosDirectory", nullptr, "c:\\a.b\\bin\\menu.exe", "c:\\menu.dat"},
                    DatfileCase{"HostPathWithoutDot", nullptr, "/usr/local/bin/menu", "/usr/local/bin/menu.dat"},
                    DatfileCase{"DotInAHostDirectory", nullptr, "/opt/menu-1.2/bin/menu", "/opt/menu.dat"},
                    DatfileCase{"AtTheHostRoot", nullptr, "/menu", "/menu.dat"},
                    DatfileCase{"NoSeparator", nullptr, "menu", "menu.dat"},
                    DatfileCase{"DotWithoutSeparator", nullptr, "menu.exe", "menu.dat"},
                    DatfileCase{"DotBeforeAnySeparator", nullptr, "a.b/menu", "a.b/menu.dat"},
                    DatfileCase{"DotAtIndex0IsNotLookedAt", nullptr, ".hidden/menu", ".hidden/menu.dat"},
                    DatfileCase{"EmptyPath", nullptr, "", "menu.dat"},
                    DatfileCase{"TooLong", nullptr, "/" + std::string(PATH_MAX, 'p') + "/menu", "menu.dat", true}),
    test_support::CaseName());

}  // namespace
