#include "platform/screen.h"

#include <gtest/gtest.h>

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
    s.fill(s.bounds(), 7);
    const auto before = rows(s);
    const auto generation = s.generation();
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
    s.xor_fill({0, 0, 0, 0}, 3);
    s.xor_fill({1, 0, 9, 0}, 0x13);  // low bits 3, clipped at the right edge
    EXPECT_EQ(rows(s), (std::vector<std::string>{"633", "000"}));
    s.xor_fill({0, 0, 0, 0}, 3);
    s.xor_fill({1, 0, 9, 0}, 3);
    EXPECT_EQ(rows(s), (std::vector<std::string>{"500", "000"}));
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

TEST(Screen, FillClipsAOneColumnRectangleToo)
{
    Screen s({3, 4});
    s.fill({1, -2, 1, 2}, 5);
    s.fill({3, 0, 3, 3}, 5);  // right of the screen
    EXPECT_EQ(rows(s), (std::vector<std::string>{"050", "050", "050", "000"}));
}

TEST(Screen, FillMaskSetsTheMasksPixelsAtTheOriginThatLieOnTheScreen)
{
    // An L of four pixels around (0, 0), held by (-1, -1)-(1, 1).
    const gfx::Mask l{{{-1, -1}, {-1, 0}, {-1, 1}, {1, 1}}, {-1, -1, 1, 1}};
    struct Case {
        const char* name;
        Point origin;
        std::vector<std::string> want;
    };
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
        EXPECT_EQ(s.generation() != generation, c.want != rows(Screen({5, 3})));
    }
}

TEST(Screen, GenerationGrowsWithEveryChangeOnly)
{
    Screen s({4, 4});
    auto g = s.generation();
    s.set({1, 1}, 3);
    EXPECT_GT(s.generation(), g);
    g = s.generation();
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

}  // namespace
