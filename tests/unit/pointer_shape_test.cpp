// The picture a display shows: the screen, colour 0 as the background, and
// the pointer drawn over it by its masks.
#include <gtest/gtest.h>

#include "platform/graphics/pointer_shape.h"

namespace {

using platform::PointerOverlay;
using platform::shown_pixels;

// Larger than the 16 x 16 pointer both ways, so a pointer can lie wholly inside or cross an edge;
// the unequal sides make a mix-up of width and height show.
constexpr gfx::Size small{24, 20};

// The picture is row after row without padding: (23, 19) is entry 19 * 24 + 23 = 479, the last of
// 480. The index is not checked, so x and y must lie on the screen.
std::uint8_t at(const std::vector<std::uint8_t>& pixels, int x, int y)
{
    return pixels[static_cast<std::size_t>(y * small.width + x)];
}

// A 16 x 16 pointer whose every pixel inverts (both masks set), hot spot (hx, hy).
PointerOverlay inverting_pointer(gfx::Point position, gfx::Point hot = {0, 0})
{
    PointerOverlay o;
    o.visible = true;
    o.position = position;
    o.shape.screen_mask.fill(0xFFFF);
    o.shape.cursor_mask.fill(0xFFFF);
    o.shape.hot_spot = hot;
    return o;
}

TEST(ShownPixels, WithoutThePointerColourZeroShowsAsTheBackground)
{
    gfx::Screen screen{small};
    screen.set({1, 1}, 5);
    screen.set({2, 1}, 15);
    auto shown = shown_pixels(screen, 9, PointerOverlay{}, true);
    // An assertion that ends the test, because at() would read past the end of a shorter picture.
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(small.width * small.height));
    EXPECT_EQ(at(shown, 0, 0), 9);
    EXPECT_EQ(at(shown, 1, 1), 5);
    EXPECT_EQ(at(shown, 2, 1), 15);
    EXPECT_EQ(at(shown, 23, 19), 9);
}

TEST(ShownPixels, ThePointerIsLeftOutWhenHiddenOrNotAskedFor)
{
    gfx::Screen screen{small};
    screen.fill(screen.bounds(), 7);
    PointerOverlay shown_one = inverting_pointer({4, 4});
    PointerOverlay hidden_one = shown_one;
    hidden_one.visible = false;
    // Each pair has just one reason to leave the pointer out: a visible one not asked for, then a
    // hidden one asked for. The screen holds no colour 0, so the result must equal its pixels
    // exactly.
    for (auto [overlay, with] : {std::pair{shown_one, false}, std::pair{hidden_one, true}}) {
        SCOPED_TRACE(testing::Message() << "visible " << overlay.visible << " with_pointer " << with);
        auto shown = shown_pixels(screen, 0, overlay, with);
        EXPECT_EQ(shown, screen.pixels());
    }
}

TEST(ShownPixels, EachPairOfMaskBitsActsOnAllFourBitsOfTheColour)
{
    gfx::Screen screen{small};
    screen.fill(screen.bounds(), 6);
    PointerOverlay o;
    o.visible = true;
    o.position = {0, 0};
    // Row 0: columns 0..3 screen mask 0,0,1,1 and cursor mask 0,1,0,1.
    o.shape.screen_mask.fill(0xFFFF);
    // The highest bit of a row's mask is its leftmost column: 0x3FFF clears columns 0 and 1, and
    // 0x5000 sets columns 1 and 3.
    o.shape.screen_mask[0] = 0x3FFF;
    o.shape.cursor_mask[0] = 0x5000;
    auto shown = shown_pixels(screen, 3, o, true);
    EXPECT_EQ(at(shown, 0, 0), 3) << "0/0 gives colour 0, shown as the background";
    EXPECT_EQ(at(shown, 1, 0), 15) << "0/1 gives colour 15";
    EXPECT_EQ(at(shown, 2, 0), 6) << "1/0 leaves the screen";
    EXPECT_EQ(at(shown, 3, 0), 9) << "1/1 inverts: 6 becomes 15 - 6";
    EXPECT_EQ(at(shown, 4, 0), 6);
    EXPECT_EQ(screen.at({0, 0}), 6) << "the screen itself is untouched";
}

TEST(ShownPixels, InvertingABackgroundPixelGivesWhiteAndAWhitePixelTheBackground)
{
    gfx::Screen screen{small};
    screen.set({1, 0}, 15);
    auto shown = shown_pixels(screen, 4, inverting_pointer({0, 0}), true);
    // The background comes in after the masks: colour 0 inverts to 15, whereas inverting the
    // background 4 would give 11. Next to it, 15 inverts to 0 and so shows as 4.
    EXPECT_EQ(at(shown, 0, 0), 15);
    EXPECT_EQ(at(shown, 1, 0), 4);
}

TEST(ShownPixels, ThePointerIsClippedAtTheScreenEdges)
{
    struct Case {
        const char* where;
        gfx::Point position, hot;
        // Both corners are included: 4 to 19 is 16 columns. The default Rect stands for no pixel
        // at all.
        gfx::Rect covered;  // on the screen
    };
    // The pointer's top left corner is the position less the hot spot: {0, 0} less {1, 7} is {-1,
    // -7}, which leaves columns 0 to 14 and rows 0 to 8.
    for (Case c : {
             Case{"inside", {4, 2}, {0, 0}, {4, 2, 19, 17}},
             Case{"hot spot offset", {5, 9}, {1, 7}, {4, 2, 19, 17}},
             Case{"over the top left corner", {0, 0}, {1, 7}, {0, 0, 14, 8}},
             Case{"over the right edge", {20, 3}, {0, 0}, {20, 3, 23, 18}},
             Case{"over the bottom edge", {2, 15}, {0, 0}, {2, 15, 17, 19}},
             Case{"over the bottom right corner", {23, 19}, {0, 0}, {23, 19, 23, 19}},
             Case{"wholly left of the screen", {-16, 5}, {0, 0}, {}},
             Case{"wholly below the screen", {5, 20}, {0, 0}, {}},
         }) {
        SCOPED_TRACE(c.where);
        gfx::Screen screen{small};
        screen.fill(screen.bounds(), 2);
        auto shown = shown_pixels(screen, 0, inverting_pointer(c.position, c.hot), true);
        // Colour 2 inverts to 13. Every pixel is checked, so a pointer that wraps into another row
        // is found too.
        for (int y = 0; y < small.height; ++y)
            for (int x = 0; x < small.width; ++x)
                ASSERT_EQ(at(shown, x, y), c.covered.contains({x, y}) ? 13 : 2) << "pixel " << x << "," << y;
    }
}

}  // namespace
