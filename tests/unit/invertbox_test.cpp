// The inversion of the chosen cell: only the cell under the last pointer
// reading, both its edge lines included, takes colour 15 - c.
#include <ostream>

#include <gtest/gtest.h>

#include "menu_screen_fixture.h"
#include "platform/dos/dos.h"
#include "platform/dos/graphics.h"
#include "platform/dos/runtime.h"
#include "shell/menu.h"

namespace {

using menu_screen_test::MenuScreenTest;
using menu_screen_test::pixel;

// A colour for every pixel that differs between neighbours, so that a
// shifted or partial inversion shows.
int pattern(int x, int y)
{
    return (x * 3 + y * 5) % 16;
}

struct InvertCase {
    int x, y;              // the last pointer reading
    int left, top;         // the cell's top left corner
    friend void PrintTo(const InvertCase& c, std::ostream* os) { *os << "(" << c.x << ", " << c.y << ")"; }
};

class InvertBoxTest : public MenuScreenTest, public testing::WithParamInterface<InvertCase> {
protected:
    void SetUp() override
    {
        MenuScreenTest::SetUp();
        gfx::Screen& screen = *platform::runtime().picture.screen;
        for (int y = 0; y <= Y__MAX; ++y)
            for (int x = 0; x <= X__MAX; ++x)
                screen.set({x, y}, pattern(x, y));
        PTR = farmalloc(imagesize(0, 0, WIDTH, HEIGHT));
        ASSERT_NE(PTR, nullptr);
    }
    void TearDown() override
    {
        farfree(PTR);
        PTR = nullptr;
        MenuScreenTest::TearDown();
    }
};

TEST_P(InvertBoxTest, InvertsOnlyTheCellUnderThePointer)
{
    const InvertCase& c = GetParam();
    X = c.x;
    Y = c.y;
    INVERTBOX();
    for (int y = 0; y <= Y__MAX; ++y)
        for (int x = 0; x <= X__MAX; ++x) {
            bool in_cell = x >= c.left && x <= c.left + WIDTH && y >= c.top && y <= c.top + HEIGHT;
            int expected = in_cell ? 15 - pattern(x, y) : pattern(x, y);
            ASSERT_EQ(pixel(x, y), expected)
                << "pointer at (" << c.x << ", " << c.y << "), pixel (" << x << ", " << y << ")";
        }
    EXPECT_EQ(X, c.x) << "the reading stays";
    EXPECT_EQ(Y, c.y);
}

TEST_P(InvertBoxTest, SecondInversionRestoresTheCell)
{
    X = GetParam().x;
    Y = GetParam().y;
    INVERTBOX();
    INVERTBOX();
    for (int y = 0; y <= Y__MAX; ++y)
        for (int x = 0; x <= X__MAX; ++x)
            ASSERT_EQ(pixel(x, y), pattern(x, y)) << "pixel (" << x << ", " << y << ")";
}

INSTANTIATE_TEST_SUITE_P(Cells, InvertBoxTest,
                         testing::Values(InvertCase{100, 150, 79, 118},   // entry 0
                                         InvertCase{158, 177, 158, 177},  // on the corner of entry 7
                                         InvertCase{552, 412, 474, 354},  // the exit cell's last pixel
                                         InvertCase{513, 383, 474, 354}));

}  // namespace
