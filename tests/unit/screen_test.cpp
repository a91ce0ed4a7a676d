/*
 * Checks a screen of 4-bit pixels by drawing on small ones and comparing the whole picture,
 * written as rows of hex digits, with the one expected. Drawing is clipped to the screen and keeps
 * only the low four bits of a colour. Each real change raises a generation number and marks the
 * rows it touched as damaged, and taking the damage clears it. The cases therefore note the
 * generation or take the damage first, draw, and then compare.
 */
#include "platform/graphics/screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace {

using gfx::Point;
using gfx::Rect;
using gfx::Screen;
using gfx::Size;

// The screen as rows of hex digits, so a failure shows the whole picture.
std::vector<std::string> rows(const Screen& s)
{
    // Colours index the digit string, so 12 shows as 'c'. Going through at() means the picture is
    // what a reader of single pixels gets.
    std::vector<std::string> out;
    for (int y = 0; y < s.size().height; ++y) {
        std::string row;
        for (int x = 0; x < s.size().width; ++x)
            row += "0123456789abcdef"[s.at({x, y})];
        out.push_back(row);
    }
    return out;
}

TEST(Screen, StartsClearedWithTheGivenSize)
{
    Screen s({5, 3});
    EXPECT_EQ(s.size(), (Size{5, 3}));
    // The bounds include both corners, so a width of 5 ends at 4 and a height of 3 at 2.
    EXPECT_EQ(s.bounds(), (Rect{0, 0, 4, 2}));
    EXPECT_EQ(s.pixels().size(), 15u);
    EXPECT_EQ(rows(s), (std::vector<std::string>{"00000", "00000", "00000"}));
}

TEST(Screen, SetWritesOnePixelInItsLowFourBits)
{
    Screen s({4, 3});
    s.set({0, 0}, 1);
    s.set({3, 2}, 0x1f);  // 31: low bits 15
    s.set({2, 1}, -1);    // all bits set: 15
    EXPECT_EQ(rows(s), (std::vector<std::string>{"1000", "00f0", "000f"}));
    EXPECT_EQ(s.pixels()[3 * 4 - 1], 15);  // row-major: the last pixel is (3, 2)
}

TEST(Screen, OutsideReadsZeroAndWritesNothing)
{
    Screen s({3, 3});
    // A ground of 7 makes a stray write visible whether it writes 4, 0 or an exclusive-or. The
    // generation is taken after this fill, which raises it.
    s.fill(s.bounds(), 7);
    const auto before = rows(s);
    const auto generation = s.generation();
    // One point lies just beyond each edge, and two lie further off. If only the index into the
    // pixels were checked, (3, 0) would pass as 0 * 3 + 3, which is pixel (0, 1).
    for (Point p : {Point{-1, 0}, Point{3, 0}, Point{0, -1}, Point{0, 3}, Point{-5, -5}, Point{100, 1}}) {
        SCOPED_TRACE(::testing::Message() << "(" << p.x << ", " << p.y << ")");
        EXPECT_EQ(s.at(p), 0);
        s.set(p, 4);
        s.xor_fill({p.x, p.y, p.x, p.y}, 4);
    }
    EXPECT_EQ(rows(s), before);
    EXPECT_EQ(s.generation(), generation);
}

TEST(Screen, XorFillTwiceRestoresAndClips)
{
    Screen s({3, 2});
    s.set({0, 0}, 5);
    // 5 xor 3 is 6, and below it 0 xor 3 is 3, which gives "633". The same colour applied again
    // brings back 5 and 0.
    s.xor_fill({0, 0, 0, 0}, 3);
    s.xor_fill({1, 0, 9, 0}, 0x13);  // low bits 3, clipped at the right edge
    EXPECT_EQ(rows(s), (std::vector<std::string>{"633", "000"}));
    s.xor_fill({0, 0, 0, 0}, 3);
    s.xor_fill({1, 0, 9, 0}, 3);
    EXPECT_EQ(rows(s), (std::vector<std::string>{"500", "000"}));
    // The whole row at once, over both kinds of pixel, must undo itself just as the separate
    // pieces did.
    s.xor_fill({0, 0, 2, 0}, 3);
    s.xor_fill({0, 0, 2, 0}, 3);
    EXPECT_EQ(rows(s), (std::vector<std::string>{"500", "000"}));
}

TEST(Screen, FillIncludesBothCorners)
{
    Screen s({6, 5});
    s.fill({1, 1, 3, 2}, 9);
    EXPECT_EQ(rows(s), (std::vector<std::string>{
                           "000000",
                           "099900",
                           "099900",
                           "000000",
                           "000000",
                       }));
    // Equal corners mean one pixel, not none, because the corners belong to the rectangle. This
    // one is also the last pixel of the screen.
    s.fill({5, 4, 5, 4}, 2);  // a single pixel
    EXPECT_EQ(s.at({5, 4}), 2);
    EXPECT_EQ(s.at({4, 4}), 0);
}

TEST(Screen, FillClipsAtEveryEdge)
{
    struct Case {
        const char* name;
        Rect r;
        std::vector<std::string> want;
    };
    // The screen is 4 by 3, so its last column is 3 and its last row 2. The empty case has its
    // right side 1 left of its left side 2, which must draw nothing rather than be swapped round.
    const Case cases[] = {
        {"left", {-3, 1, 1, 1}, {"0000", "2200", "0000"}},
        {"right", {2, 1, 9, 1}, {"0000", "0022", "0000"}},
        {"top", {1, -4, 1, 0}, {"0200", "0000", "0000"}},
        {"bottom", {2, 2, 2, 7}, {"0000", "0000", "0020"}},
        {"all four", {-1, -1, 4, 3}, {"2222", "2222", "2222"}},
        {"wholly outside", {4, 0, 6, 2}, {"0000", "0000", "0000"}},
        {"empty", {2, 2, 1, 2}, {"0000", "0000", "0000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s({4, 3});
        s.fill(c.r, 2);
        EXPECT_EQ(rows(s), c.want);
    }
}

TEST(Screen, FillsOfEveryWidthWriteTheirPixelsOnly)
{
    // Two rows drawn on, then every width from a column to more than a
    // screen's sixth filled in the middle of a few, read as a display reads them.
    for (int width = 1; width <= 140; ++width) {
        SCOPED_TRACE(testing::Message() << width << " pixels wide");
        Screen s({160, 4});
        // The grounds repeat every 7 and every 5 columns and never hold 0 or 12, so a pixel
        // missed, moved or written too many shows up in the comparison.
        for (int x = 0; x < 160; ++x) {
            s.set({x, 1}, x % 7 + 1);
            s.set({x, 2}, x % 5 + 1);
        }
        // The expected picture is taken before the fill and changed digit by digit, so it doesn't
        // depend on how a fill of that width is done.
        std::vector<std::string> want = rows(s);
        for (int x = 3; x < 3 + width; ++x)
            want[1][static_cast<std::size_t>(x)] = want[2][static_cast<std::size_t>(x)] = 'c';
        // The right side is included, so 3 to 2 + width is exactly width columns. The widest, 140,
        // ends at 142, well inside the 160.
        s.fill({3, 1, 2 + width, 2}, 12);
        s.pixels();
        EXPECT_EQ(rows(s), want);
    }
}

TEST(Screen, FillClipsAOneColumnRectangleToo)
{
    Screen s({3, 4});
    // Rows -2 and -1 are cut, leaving 0 to 2. The second rectangle starts at column 3, one beyond
    // the last, and must not wrap to the start of the next row.
    s.fill({1, -2, 1, 2}, 5);
    s.fill({3, 0, 3, 3}, 5);  // right of the screen
    EXPECT_EQ(rows(s), (std::vector<std::string>{"050", "050", "050", "000"}));
}

TEST(Screen, FillMaskSetsTheMasksPixelsAtTheOriginThatLieOnTheScreen)
{
    // An L of four pixels around (0, 0), held by (-1, -1)-(1, 1).
    const gfx::Mask l(std::vector<Point>{{-1, -1}, {-1, 0}, {-1, 1}, {1, 1}});
    struct Case {
        const char* name;
        Point origin;
        std::vector<std::string> want;
    };
    // With the origin at (0, 0) three of the four pixels fall at column -1, and only (1, 1) is
    // left. At (4, 2) the pixels at row 3 and at column 5 are lost, leaving (3, 1) and (3, 2).
    const Case cases[] = {
        {"inside", {2, 1}, {"0e000", "0e000", "0e0e0"}},
        {"cut at the left and top", {0, 0}, {"00000", "0e000", "00000"}},
        {"cut at the right and bottom", {4, 2}, {"00000", "000e0", "000e0"}},
        {"wholly off the screen", {7, 1}, {"00000", "00000", "00000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s({5, 3});
        const auto generation = s.generation();
        s.fill_mask(c.origin, l, 0x1e);  // low bits 14
        EXPECT_EQ(rows(s), c.want);
        // The generation must rise exactly when some pixel was drawn, so a mask wholly off the
        // screen leaves it as it was.
        EXPECT_EQ(s.generation() != generation, c.want != rows(Screen({5, 3})));
    }
}

TEST(Screen, AWideMaskSetsItsPixelsOnlyWhereverItLies)
{
    // Pixels at both ends of the first three runs of 16 along two rows and
    // one in the middle of a third row, over a screen already drawn on.
    const std::vector<Point> pixels{{0, 0}, {15, 0}, {16, 0}, {31, 0}, {32, 0}, {1, 1}, {17, 1}, {33, 1}, {20, 3}};
    const gfx::Mask wide(pixels);
    // The ground runs from 1 to 7 and never holds the mask's 12, so it shows a gap inside a run
    // that was wrongly written as well as a pixel missed.
    const auto background = [] {
        Screen s({60, 6});
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 60; ++x)
                s.set({x, y}, (x + y) % 7 + 1);
        return s;
    };
    const Point origins[] = {
        {2, 1},    // inside, its last run of 16 short of the right edge
        {0, 0},    // at the top left corner
        {12, 2},   // its last run of 16 ending on the last column
        {27, 2},   // its rightmost pixel on the last column, its last run of 16 beyond it
        {-16, 1},  // cut at the left
        {40, 1},   // cut at the right
        {5, -1},   // cut at the top
        {5, 4},    // cut at the bottom
    };
    for (const Point origin : origins) {
        SCOPED_TRACE(testing::Message() << "at (" << origin.x << ", " << origin.y << ")");
        // The expected screen is drawn pixel by pixel with set(), which drops what lies outside,
        // so it is a model free of any handling by runs.
        Screen want = background();
        for (const Point p : pixels)
            want.set({origin.x + p.x, origin.y + p.y}, 0x1c);
        Screen got = background();
        got.fill_mask(origin, wide, 0x1c);
        EXPECT_EQ(rows(got), rows(want));
    }
}

TEST(Screen, GenerationGrowsWithEveryChangeOnly)
{
    Screen s({4, 4});
    auto g = s.generation();
    s.set({1, 1}, 3);
    EXPECT_GT(s.generation(), g);
    g = s.generation();
    // 3 xor 3 puts the pixel back to 0, yet the generation still rises: it counts changes and
    // doesn't compare pictures.
    s.xor_fill({1, 1, 1, 1}, 3);
    EXPECT_GT(s.generation(), g);
    g = s.generation();
    s.fill({0, 0, 1, 1}, 4);
    EXPECT_GT(s.generation(), g);
    g = s.generation();
    s.fill({5, 5, 6, 6}, 4);  // off the screen: no change
    s.fill({2, 2, 1, 1}, 4);  // empty
    EXPECT_EQ(s.generation(), g);
}

// The rows of a damage, top first, so a failure shows them all.
std::vector<int> damaged_rows(const gfx::RowDamage& damage)
{
    // Asks for each row in turn, so the result is sorted and holds a row once, however often it
    // was drawn on.
    std::vector<int> out;
    for (int y = 0; y < damage.height(); ++y)
        if (damage.contains(y))
            out.push_back(y);
    return out;
}

TEST(Screen, ANewScreenIsDamagedEverywhereAndTakenDamageStartsAgain)
{
    Screen s({3, 4});
    // A new screen has been shown nowhere, so all its rows count as changed. Taking the damage
    // also clears it, which is why the second call finds none.
    EXPECT_EQ(damaged_rows(s.take_damage()), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(damaged_rows(s.take_damage()), std::vector<int>{});
    s.set({0, 2}, 1);
    EXPECT_EQ(damaged_rows(s.take_damage()), std::vector<int>{2});
}

TEST(Screen, DamageHoldsExactlyTheRowsEachDrawingWrote)
{
    // A mask whose middle row holds no pixel: rows 1 to 3 when placed at (1, 2).
    const gfx::Mask gapped(std::vector<Point>{{0, -1}, {2, 1}});
    const std::uint8_t four[] = {1, 2, 3, 4};
    struct Case {
        const char* name;
        // The lambdas capture nothing and so convert to plain function pointers. All take the same
        // three arguments, and each uses those it needs.
        void (*draw)(Screen&, const gfx::Mask&, std::span<const std::uint8_t>);
        std::vector<int> want;
    };
    // The screen is 5 by 6, so its rows are 0 to 5. Copying rows 1 to 3 to row 4 would reach 6,
    // which is cut and leaves 4 and 5. Copying rows 0 to 2 to row -1 loses the first and leaves 0
    // and 1. A mask damages every row of its bounds on the screen, even row 2, where it has no
    // pixel.
    const Case cases[] = {
        {"a pixel", [](Screen& s, const gfx::Mask&, auto) { s.set({4, 3}, 1); }, {3}},
        {"a pixel off the screen", [](Screen& s, const gfx::Mask&, auto) { s.set({4, 6}, 1); }, {}},
        {"a fill cut at the top", [](Screen& s, const gfx::Mask&, auto) { s.fill({1, -3, 2, 1}, 1); }, {0, 1}},
        {"a fill off the screen", [](Screen& s, const gfx::Mask&, auto) { s.fill({6, 0, 8, 5}, 1); }, {}},
        {"an empty fill", [](Screen& s, const gfx::Mask&, auto) { s.fill({2, 3, 1, 4}, 1); }, {}},
        {"an exclusive-or cut at the bottom", [](Screen& s, const gfx::Mask&, auto) { s.xor_fill({0, 4, 0, 9}, 1); },
         {4, 5}},
        {"a mask, the rows of its bounds", [](Screen& s, const gfx::Mask& m, auto) { s.fill_mask({1, 2}, m, 1); },
         {1, 2, 3}},
        {"a mask cut at the top", [](Screen& s, const gfx::Mask& m, auto) { s.fill_mask({1, 0}, m, 1); }, {0, 1}},
        {"a row span", [](Screen& s, const gfx::Mask&, auto c) { s.write_row({3, 2}, c); }, {2}},
        {"a row span wholly left of the screen", [](Screen& s, const gfx::Mask&, auto c) { s.write_row({-4, 2}, c); },
         {}},
        {"a row span below the screen", [](Screen& s, const gfx::Mask&, auto c) { s.write_row({0, 6}, c); }, {}},
        {"rows copied down, cut at the bottom", [](Screen& s, const gfx::Mask&, auto) { s.copy_rows(1, 3, 4); },
         {4, 5}},
        {"rows copied up, cut at the top", [](Screen& s, const gfx::Mask&, auto) { s.copy_rows(0, 2, -1); },
         {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s({5, 6});
        // A new screen starts with all rows damaged, so that is taken away first, or every case
        // would report all six.
        s.take_damage();
        c.draw(s, gapped, std::span<const std::uint8_t>(four));
        EXPECT_EQ(damaged_rows(s.take_damage()), c.want);
    }
}

TEST(Screen, WriteRowWritesTheLowBitsOfTheSpanThatLiesOnTheScreen)
{
    const std::uint8_t colours[] = {1, 0x12, 3, 0xf4};
    Screen s({4, 2});
    // At column -1 the first colour falls off, and 2, 3 and 4 land on columns 0 to 2. From column
    // 2 on only the first two fit, as 1 and 2.
    s.write_row({-1, 0}, colours);
    s.write_row({2, 1}, colours);
    EXPECT_EQ(rows(s), (std::vector<std::string>{"2340", "0012"}));
}

TEST(Screen, ReadRowReadsTheSpanThatLiesOnTheScreenAndZeroBeyondIt)
{
    // Row 0 written, rows 1 and 2 filled.
    struct Case {
        const char* name;
        Point start;
        std::vector<std::uint8_t> want;
    };
    // The length of `want` is the number of pixels read. From column -2, two zeros stand for the
    // columns left of the screen before 1 and 2 follow.
    const Case cases[] = {
        {"inside", {1, 1}, {5, 5}},
        {"cut at the left", {-2, 0}, {0, 0, 1, 2}},
        {"cut at the right", {2, 1}, {5, 5, 0, 0}},
        {"across the whole row", {-1, 2}, {0, 5, 5, 5, 5, 0}},
        {"wholly left of the screen", {-3, 0}, {0, 0}},
        {"below the screen", {0, 3}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s({4, 3});
        const std::uint8_t colours[] = {1, 2, 3, 4};
        s.write_row({0, 0}, colours);
        s.fill({0, 1, 3, 2}, 5);
        // Filled with 9, a colour found nowhere on the screen, so an element that read_row() left
        // unwritten can't pass for a zero.
        std::vector<std::uint8_t> got(c.want.size(), 9);
        s.read_row(c.start, got);
        EXPECT_EQ(got, c.want);
    }
}

TEST(Screen, CopyRowsCopiesWholeRowsAndLeavesTheSourceAsItWas)
{
    Screen s({2, 4});
    // Row y holds the colour y + 1, so each digit in the results tells which row it came from.
    for (int y = 0; y < 4; ++y)
        s.fill({0, y, 1, y}, y + 1);
    Screen up = s;
    up.copy_rows(1, 3, 0);
    EXPECT_EQ(rows(up), (std::vector<std::string>{"22", "33", "44", "44"}));
    Screen down = s;
    // Source and target overlap here. Copied from the top down, row 0 would be written over row 1
    // before that was read, and all four rows would end as "11".
    down.copy_rows(0, 2, 1);
    EXPECT_EQ(rows(down), (std::vector<std::string>{"11", "11", "22", "33"}));
    Screen off = s;
    // Rows 0 and 1 would go to 3 and 4. Row 4 doesn't exist, so only the first of them is written.
    off.copy_rows(0, 1, 3);
    EXPECT_EQ(rows(off), (std::vector<std::string>{"11", "22", "33", "11"}));
}

}  // namespace
