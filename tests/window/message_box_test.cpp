// A message that ends the program also shows in a message box titled with
// the command's name when standard error is not a terminal (here a file),
// until the user closes it; none when the setting is off or in kiosk use.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "menu_window.h"
#include "xvfb.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

struct BoxCase {
    const char* name;
    const char* message_box;  // MENU_MESSAGE_BOX
    const char* kiosk;        // MENU_KIOSK
    bool shown;
    friend void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }
};

class MessageBoxTest : public window_test::MenuWindowTest, public testing::WithParamInterface<BoxCase> {};

// menu.dat is a directory: it cannot be read, is never replaced, and the
// program ends with status 74 and "write data error:".
TEST_P(MessageBoxTest, AMessageThatEndsTheProgramShowsInABoxUntilItIsClosed)
{
    const BoxCase& c = GetParam();
    fs::create_directories(dir_ / "sub" / "menu.dat");
    const auto setting = [](const char* value) {
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    ASSERT_TRUE(spawn_menu({{"MENU", (dir_ / "sub").string() + "/"},
                            {"MENU_MESSAGE_BOX", setting(c.message_box)},
                            {"MENU_KIOSK", c.kiosk}}));
    const unsigned long box = window_test::find_top_level(MENU_COMMAND, c.shown ? 10s : 2s);
    if (!c.shown) {
        EXPECT_EQ(box, 0u) << "no box";
        EXPECT_EQ(wait_for_menu(10s), 74) << out();
        return;
    }
    ASSERT_NE(box, 0u) << "no window titled " MENU_COMMAND "\n" << out();
    EXPECT_EQ(wait_for_menu(500ms), -1) << "the program waits for the box";
    window_test::request_close(box);
    EXPECT_EQ(wait_for_menu(10s), 74) << out();
    EXPECT_NE(out().find("write data error:"), std::string::npos) << "standard error has it too: " << out();
}

const BoxCase box_cases[] = {
    {"Shown", "1", "0", true},
    {"ShownByDefault", nullptr, "0", true},
    {"TurnedOff", "0", "0", false},
    {"NotInKioskUse", "1", "1", false},
};
INSTANTIATE_TEST_SUITE_P(Settings, MessageBoxTest, testing::ValuesIn(box_cases), test_support::CaseName());

}  // namespace
