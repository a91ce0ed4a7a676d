// The text screen's picture: cells drawn with the 8 x 16 font, exact pixels,
// and the cursor; and the picture as a snapshot writes it.
#include "platform/text/text_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/constants.h"
#include "platform/base/fonts.h"
#include "platform/graphics/snapshot.h"
#include "tests/support/scratch.h"

namespace platform {
namespace {

namespace font = gfx::fonts::text;

// A cell's pixels as rows of hex digits, so a failure shows the whole cell.
std::vector<std::string> cell_pixels(const gfx::Screen& screen, int row, int column)
{
    std::vector<std::string> rows;
    for (int y = 0; y < font::height; ++y) {
        std::string line;
        for (int x = 0; x < font::width; ++x)
            line += "0123456789abcdef"[screen.at({column * font::width + x, row * font::height + y})];
        rows.push_back(line);
    }
    return rows;
}

// What a cell with this glyph and these colours must look like, with the
// rows from `bar` down (to the cell's bottom) in the foreground colour.
std::vector<std::string> expected_cell(char32_t c, int foreground, int background, int bar = font::height)
{
    const font::Glyph& glyph = font::glyph(c);
    std::vector<std::string> rows;
    for (int y = 0; y < font::height; ++y) {
        std::string line;
        for (int x = 0; x < font::width; ++x)
            line += "0123456789abcdef"[(y >= bar || (glyph[y] & (0x80 >> x))) ? foreground : background];
        rows.push_back(line);
    }
    return rows;
}

gfx::Screen picture_of(const TextTerminal& terminal)
{
    gfx::Screen screen(text_screen);
    draw_text_screen(terminal, screen);
    return screen;
}

TEST(TextPicture, IsSixHundredFortyByFourHundred)
{
    EXPECT_EQ(text_screen, (gfx::Size{640, 400}));
}

TEST(TextPicture, ABlankScreenIsBlackButForTheCursorAtTheTopLeft)
{
    TextTerminal terminal;
    const gfx::Screen screen = picture_of(terminal);
    EXPECT_EQ(cell_pixels(screen, 0, 0), expected_cell(U' ', 7, 0, text_cursor_top_row));
    int lit = 0;
    for (std::uint8_t p : screen.pixels())
        lit += p != 0;
    EXPECT_EQ(lit, font::width * (font::height - text_cursor_top_row)) << "nothing but the cursor";
}

TEST(TextPicture, CellsShowTheirGlyphsInTheirColours)
{
    TextTerminal terminal;
    terminal.write("A\x1b[31;44mb\x1b[0m\xc3\xa9\x1b[25;80H\x1b[1;32mZ\x1b[?25l");
    const gfx::Screen screen = picture_of(terminal);
    EXPECT_EQ(cell_pixels(screen, 0, 0), expected_cell(U'A', 7, 0));
    EXPECT_EQ(cell_pixels(screen, 0, 1), expected_cell(U'b', 4, 1));
    EXPECT_EQ(cell_pixels(screen, 0, 2), expected_cell(U'\u00e9', 7, 0));
    EXPECT_EQ(cell_pixels(screen, 0, 3), expected_cell(U' ', 7, 0));
    EXPECT_EQ(cell_pixels(screen, 24, 79), expected_cell(U'Z', 10, 0)) << "the last cell, at the bottom right";
    EXPECT_NE(cell_pixels(screen, 0, 0), cell_pixels(screen, 0, 3)) << "A has ink";
}

TEST(TextPicture, ACharacterTheFontLacksShowsTheReplacementGlyph)
{
    TextTerminal terminal;
    terminal.write("\xe4\xb8\xad\x1b[?25l");
    const gfx::Screen screen = picture_of(terminal);
    EXPECT_EQ(cell_pixels(screen, 0, 0), expected_cell(font::replacement, 7, 0));
}

TEST(TextPicture, AnUnderlineCrossesTheCellWhereTheUnderscoreIs)
{
    const font::Glyph& underscore = font::glyph('_');
    EXPECT_EQ(underscore[text_underline_row], 0xff);
    TextTerminal terminal;
    terminal.write("\x1b[4;33mo\x1b[?25l");
    std::vector<std::string> expected = expected_cell(U'o', 6, 0);
    expected[text_underline_row] = "66666666";
    EXPECT_EQ(cell_pixels(picture_of(terminal), 0, 0), expected);
}

TEST(TextPicture, TheCursorBarTakesItsCellsForegroundColour)
{
    TextTerminal terminal;
    terminal.write("\x1b[11;21H\x1b[32mhe\x1b[44mre\x1b[0m\x1b[2D");  // back onto the r
    const gfx::Screen screen = picture_of(terminal);
    EXPECT_EQ(cell_pixels(screen, 10, 22), expected_cell(U'r', 2, 1, text_cursor_top_row));
    EXPECT_EQ(cell_pixels(screen, 10, 23), expected_cell(U'e', 2, 1)) << "only the cursor's cell";
}

TEST(TextPicture, AHiddenCursorIsNotDrawn)
{
    TextTerminal terminal;
    terminal.write("\x1b[?25l");
    const gfx::Screen hidden = picture_of(terminal);
    for (std::uint8_t p : hidden.pixels())
        ASSERT_EQ(p, 0);
    terminal.write("\x1b[?25h");
    EXPECT_EQ(cell_pixels(picture_of(terminal), 0, 0), expected_cell(U' ', 7, 0, text_cursor_top_row));
}

TEST(TextPicture, DrawingAgainReplacesTheWholePicture)
{
    TextTerminal terminal;
    terminal.write("\x1b[41mfull\x1b[2J");
    gfx::Screen screen(text_screen);
    draw_text_screen(terminal, screen);
    terminal.clear();
    draw_text_screen(terminal, screen);
    EXPECT_EQ(screen.pixels(), picture_of(TextTerminal{}).pixels());
}

// A picture kept up to date from the terminal's damage, as the text screen keeps its own.
struct KeptPicture {
    TextTerminal& terminal;
    gfx::Screen screen{text_screen};
    explicit KeptPicture(TextTerminal& t) : terminal(t)
    {
        terminal.take_damage();
        draw_text_screen(terminal, screen);
    }
    void update() { update_text_screen(terminal, terminal.take_damage(), screen); }
};

// The rows of the picture that differ, so a failure names them.
std::vector<int> rows_differing(const gfx::Screen& a, const gfx::Screen& b)
{
    std::vector<int> rows;
    const auto width = static_cast<std::size_t>(a.size().width);
    for (int y = 0; y < a.size().height; ++y)
        if (!std::equal(a.pixels().begin() + static_cast<std::ptrdiff_t>(y * width),
                        a.pixels().begin() + static_cast<std::ptrdiff_t>((y + 1) * width),
                        b.pixels().begin() + static_cast<std::ptrdiff_t>(y * width)))
            rows.push_back(y);
    return rows;
}

// Output of every kind that moves or changes what is shown: lines that
// scroll, scrolling regions, lines inserted and deleted, reverse index,
// left and right margins (a partial scroll), erasing, colours, the
// alternate screen, the cursor hidden and moved; and the screen scrolled
// back and forth by keys. After each piece, and after several, the picture
// kept from damage equals one drawn anew.
TEST(TextPicture, KeptFromDamageEqualsAPictureDrawnAnew)
{
    const std::vector<std::string> pieces = {
        "line of text\r\n",
        "\x1b[25;1Hbottom\r\n\n\n",
        "\x1b[5;20r\x1b[20;1Hin region\r\n\n",
        "\x1b[r",
        "\x1b[3;1H\x1b[2L",
        "\x1b[7;1H\x1b[3M",
        "\x1b[1;1H\x1bM\x1bM",
        "\x1b[?69h\x1b[10;40s\x1b[12;10Hmargins\x1b[S\x1b[T\x1b[s\x1b[?69l",
        "\x1b[2J",
        "\x1b[10;5H\x1b[K\x1b[1K\x1b[J",
        "\x1b[1;33;44mcolour\x1b[0m",
        "\x1b[?1049h\x1b[5;5Halternate\x1b[?1049l",
        "\x1b[?25l\x1b[12;12H",
        "\x1b[?25h\x1b[24;79Hwr",
        "\x1b[4mund\x1b[24merline",
        "\x1b[6;5H\x1b[3@\x1b[2P",
        std::string(300, 'w'),
    };
    const std::vector<TerminalKey> keys = {
        TerminalKey::named(TerminalKeyName::page_up, {.shift = true}),
        TerminalKey::named(TerminalKeyName::page_down, {.shift = true}),
        TerminalKey::named(TerminalKeyName::wheel_up),
    };
    std::mt19937 random(23);
    TextTerminal terminal;
    for (int line = 0; line < 40; ++line)
        terminal.write("kept " + std::to_string(line) + "\r\n");  // lines to scroll back to
    KeptPicture kept(terminal);
    for (int step = 0; step < 600; ++step) {
        const std::size_t choice = random() % (pieces.size() + keys.size() + 1);
        if (choice < pieces.size())
            terminal.write(pieces[choice]);
        else if (choice < pieces.size() + keys.size())
            terminal.press(keys[choice - pieces.size()]);
        else
            terminal.write(std::to_string(random()) + "\r\n");
        if (random() % 3 == 0)
            continue;  // damage from several pieces at once
        kept.update();
        ASSERT_EQ(rows_differing(kept.screen, picture_of(terminal)), std::vector<int>{}) << "step " << step;
    }
}

TEST(TextPicture, ALineThatFitsDamagesItsRowAndTheCursorsOnly)
{
    TextTerminal terminal;
    terminal.write("$ ");
    KeptPicture kept(terminal);
    terminal.write("echo hi\r\nhi\r\n$ ");
    const TextDamage damage = terminal.take_damage();
    EXPECT_TRUE(damage.moves.empty());
    for (int row = 0; row < text_cells.height; ++row)
        EXPECT_EQ(damage.cells[static_cast<std::size_t>(row)].empty(), row > 2) << "row " << row;
}

// The bottom row, left behind by the move, still shows the blank line and
// the cursor that it showed: it is not drawn again.
TEST(TextPicture, AScrollAtTheBottomIsOneMoveAndTheRowsItBringsThatDiffer)
{
    TextTerminal terminal;
    terminal.write("\x1b[25;1H");
    KeptPicture kept(terminal);
    for (int line = 0; line < 5; ++line)
        terminal.write("scrolled\r\n");
    const TextDamage damage = terminal.take_damage();
    EXPECT_EQ(damage.moves, (std::vector<TextDamage::Move>{{5, 24, 0}}));
    for (int row = 0; row < text_cells.height; ++row)
        EXPECT_EQ(damage.cells[static_cast<std::size_t>(row)].empty(), row < 19 || row == 24) << "row " << row;
}

// A shell's echo on a full screen, its prompt on the last line: the rows
// scroll up by two, and of the rows they leave behind, which show the line
// of output and the prompt of the echo before, nothing is drawn again.
TEST(TextPicture, AnEchoAtTheBottomDrawsOnlyTheCellsTyped)
{
    TextTerminal terminal;
    for (int row = 0; row < text_cells.height; ++row)
        terminal.write("line " + std::to_string(row) + "\r\n");
    terminal.write("$ echo hi\r\nhi\r\n$ ");
    KeptPicture kept(terminal);
    terminal.write("echo hi\r\nhi\r\n$ ");
    const TextDamage damage = terminal.take_damage();
    EXPECT_EQ(damage.moves, (std::vector<TextDamage::Move>{{2, 24, 0}}));
    for (int row = 0; row < text_cells.height; ++row) {
        const TextDamage::Columns columns = damage.cells[static_cast<std::size_t>(row)];
        EXPECT_EQ(std::pair(columns.left, columns.right), row == 22 ? std::pair(2, 8) : std::pair(0, -1))
            << "row " << row << " (none: -1)";
    }
    update_text_screen(terminal, damage, kept.screen);
    EXPECT_EQ(rows_differing(kept.screen, picture_of(terminal)), std::vector<int>{});
}

// Each line written below a scrolling region makes libvterm report the
// region's scroll on its own: taken together, they are one move.
TEST(TextPicture, ScrollsOfOneRegionTakenTogetherAreOneMove)
{
    TextTerminal terminal;
    terminal.write("\x1b[1;10r");
    for (int row = 0; row < 10; ++row)
        terminal.write("region " + std::to_string(row) + "\r\n");
    KeptPicture kept(terminal);
    for (int line = 0; line < 3; ++line)
        terminal.write("\x1b[20;1Hbelow " + std::to_string(line) + "\x1b[10;1H\n");
    const TextDamage damage = terminal.take_damage();
    EXPECT_EQ(damage.moves, (std::vector<TextDamage::Move>{{3, 9, 0}}));
    update_text_screen(terminal, damage, kept.screen);
    EXPECT_EQ(rows_differing(kept.screen, picture_of(terminal)), std::vector<int>{});
}

TEST(TextPicture, IsWrittenAsASnapshotOfItsOwnSize)
{
    test_support::ScratchDir dir;
    TextTerminal terminal;
    terminal.write("\x1b[1;1H\x1b[97;41mX");
    const gfx::Screen screen = picture_of(terminal);
    const auto png = dir / "text.png";
    const auto dump = dir / "text.txt";
    ASSERT_EQ(write_snapshot(png, screen.size(), screen.pixels()), std::nullopt);
    ASSERT_EQ(write_snapshot(dump, screen.size(), screen.pixels()), std::nullopt);

    // The PNG header's width and height, big-endian after the signature and IHDR's length and name.
    const std::string bytes = test_support::read_file(png);
    ASSERT_GT(bytes.size(), 24u);
    const auto number = [&](std::size_t at) {
        unsigned n = 0;
        for (std::size_t i = at; i < at + 4; ++i)
            n = n << 8 | static_cast<unsigned char>(bytes[i]);
        return n;
    };
    EXPECT_EQ(number(16), 640u);
    EXPECT_EQ(number(20), 400u);

    const std::string text = test_support::read_file(dump);
    EXPECT_EQ(text.size(), 400u * 641u);
    const std::vector<std::string> x = expected_cell(U'X', 15, 4);
    for (int y = 0; y < font::height; ++y)
        EXPECT_EQ(text.substr(static_cast<std::size_t>(y) * 641, 8), x[y]) << "row " << y;
}

}  // namespace
}  // namespace platform
