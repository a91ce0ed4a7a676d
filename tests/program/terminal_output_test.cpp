// Whatever a command writes to the text screen (MENU_CONSOLE=window,
// headless), the launcher stays up: what crashed or hung its terminal
// emulator is shown as far as it can be, the text around it shows, the
// prompt answers and Esc ends the program with 69.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "run_menu.h"
#include "tests/support/text_screen_snapshot.h"

using namespace menu_test;
using test_support::TextScreenSnapshot;

namespace {

struct OutputCase {
    const char* name;
    const char* command;  // shell lines that print it, "after" printed after them
    const char* first_row;
    friend void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }
};

class TerminalOutputTest : public MenuTest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(TerminalOutputTest, TheTextAroundItShowsAndThePromptAnswers)
{
    const OutputCase& c = GetParam();
    write_file(dir / "cmd.sh", std::string(c.command) + "\necho after\n");
    write_menu(menu_dat({{0, "y", "Cmd", dir.path().string(), "sh cmd.sh"}}));
    RunResult r = run(click_entry(0) + "snap prompt.txt\nkey enter\nsnap menu.txt\nkey esc\n",
                      {.env = {{"MENU_CONSOLE", "window"}}});
    EXPECT_EQ(r.status, 69) << r.err;
    EXPECT_TRUE(r.traced("spawn status 0")) << r.trace_text();
    const Snapshot picture = snapshot("prompt.txt");
    const TextScreenSnapshot shown(picture.width(), picture.height(), [&](int x, int y) { return picture.at(x, y) > 0; });
    ASSERT_TRUE(shown.is_text_screen());
    EXPECT_EQ(shown.row(0), c.first_row) << shown.text();
    EXPECT_NE(shown.text().find("after\n Enter to continue:\n"), std::string::npos) << shown.text();
    EXPECT_EQ(snapshot("menu.txt").width(), 640) << "Enter brought the menu back";
}

const std::string row_of_a(80, 'A');

// X and 39 of a wide character that the font has no glyph for, each
// followed by its right half.
std::string x_and_wide_characters()
{
    std::string row = "X";
    for (int i = 0; i < 39; ++i)
        row += "? ";
    row.pop_back();
    return row;
}
const std::string first_row_of_wide_characters = x_and_wide_characters();

const OutputCase output_cases[] = {
    {"TrueColourSgr",
     "printf '\\033[38:2:59:66:97;48:2:36:40:59;58:2:224:175:104;4:3m\\033[0mtrue colour\\n'", "true colour"},
    {"SeventeenParameters", "echo before; printf '\\033[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1mbold\\033[0m\\n'", "before"},
    {"NineteenEmptyParameters", "echo before; printf '\\033[;;;;;;;;;;;;;;;;;;;mplain\\n'", "before"},
    {"RepeatAsTheFirstOutputOnAClearedScreen", "printf '\\033[2J\\033[H\\033[b'", "after"},
    {"RepeatAfterAWideCharacter", "printf 'X\\360\\237\\221\\272\\033[100b\\n'",
     first_row_of_wide_characters.c_str()},
    {"StatusStringRequest", "echo before; printf '\\033P$qxyz\\033\\\\'", "before"},
    {"CapabilityRequest", "echo before; printf '\\033P+q544e\\033\\\\'", "before"},
    {"LongLineWithoutALineEnd", "head -c 10000000 /dev/zero | tr '\\0' A; echo", row_of_a.c_str()},
};

INSTANTIATE_TEST_SUITE_P(Outputs, TerminalOutputTest, ::testing::ValuesIn(output_cases), CaseName());

}  // namespace
