// The seven pointer images as the user sees them: each shape set through
// MS_CURS and drawn by the driver's overlay over a light grey screen.
// Legend: o colour 0, # colour 15, . screen unchanged, x screen inverted.
#include <array>
#include <string>

#include "mouse_fixture.h"
#include "platform/graphics/pointer_shape.h"

namespace {

using mouse_test::MouseTest;
using platform::runtime;

using Picture = std::array<const char*, 16>;

// One pointer shape and what it should look like: the test passes type to MS_CURS, and name only
// labels failure messages.
struct ImageCase {
    signed char type;
    const char* name;
    // Offset of the hot spot from the image's top left corner, in pixels; the test subtracts it
    // from the pointer position to find where row 0, column 0 lands.
    gfx::Point hot;
    // Indexed as picture[row][column] with both running from 0 to 15, so every string needs 16
    // characters; a shorter one would be read past its end.
    Picture picture;
};

const ImageCase images[] = {
    {0, "DEFAULT_IMG", {1, 7},
     {"oo..............", "o#o.............", "o##o............", "o###o...........",
      "o####o..........", "o#####o.........", "o######o........", "o#######o.......",
      "o########o......", "o#########o.....", "o#####o.........", "o#o.o##o........",
      "oo..o##o........", ".....o##o.......", ".....o##o.......", "......o##o......"}},
    {1, "ARROW_IMG", {1, 7},
     {".......o#o......", "......o#o.......", ".....o##o.......", "....o##o........",
      "...o###o........", "..o###oooooooooo", ".o##############", "o###############",
      ".o##############", "..o###oooooooooo", "...o###o........", "....o##o........",
      ".....o##o.......", "......o#o.......", ".......o#o......", "................"}},
    {2, "CHECK_IMG", {5, 10},
     {"............oo##", "...........oo##o", "..........oo##o.", ".........oo##o..",
      "........oo##o...", "ooooo..oo##o....", "o###oooo##o.....", ".o###oo##o......",
      "..o#####o.......", "...o###o........", "....o#o.........", ".....o..........",
      "................", "................", "................", "................"}},
    {3, "CROSS_IMG", {7, 7},
     {".....ooooo......", "....o#####o.....", "...o#oo#oo#o....", "..o#o.o#o.o#o...",
      ".o#o..o#o..o#o..", "o#o...o#o...o#o.", "o#ooooooooooo#o.", "o#####o.o###o##.",
      "o#ooooooooooo#o.", "o#o...o#o...o#o.", ".o#o..o#o..o#o..", "..o#o.o#o.o#o...",
      "...o#oo#oo#o....", "....o#####o.....", ".....ooooo......", "................"}},
    {4, "GLOVE_IMG", {4, 0},
     {"....x#o.........", "...#oo#.........", "...#oo#.........", "...#oo#.........",
      "...#oo#.........", "...#oo###.##.##.", "...#oo#oo#oo#oo#", ".###oo#oo#oo#oo#",
      "#oo#oo#oo#oo#oo#", "#oo#ooooooooooo#", "#oo#ooooooooooo#", "#oooooooooooooo#",
      "#oooooooooooooo#", "#oooooooooooooo#", "#oooooooooooooo#", ".##############."}},
    {5, "IBEAM_IMG", {7, 7},
     {"...o##o..o##o...", "...ooo#oo#ooo...", ".....oo##oo.....", "......o##o......",
      "......o##o......", "......o##o......", "......o##o......", "......o##o......",
      "......o##o......", "......o##o......", "......o##o......", "......o##o......",
      "......o##o......", ".....oo##oo.....", "...ooo#oo#ooo...", "...o##o..o##o..."}},
    {6, "FGLOVE_IMG", {7, 0},
     {".......##.......", "......#oo#......", "......#oo#......", "......#oo#......",
      "......#oo#......", "....###oo###.##.", "...#oo#oo#oo#oo#", ".###oo#oo#oo#oo#",
      "#oo#oo#oo#oo#oo#", "#oo#ooooooooooo#", "#oo#ooooooooooo#", "#oooooooooooooo#",
      "#oooooooooooooo#", "#oooooooooooooo#", "#oooooooooooooo#", ".##############."}},
};

class PointerImages : public MouseTest {};

TEST_F(PointerImages, EachShapeShowsItsPictureAroundItsHotSpot)
{
    // With grey 7 the four legend characters expect four different values: o is 1, # is 15, . is 7
    // and x is 15 - 7 = 8. A grey equal to one of the others would let a wrong pixel pass.
    constexpr int grey = 7;
    constexpr int background = 1;  // colour 0 shows as this
    // Far enough from the edges for each image and the pixels checked beside it. Hot spots reach 7
    // across and 10 down, so corners start no lower than 93 and 50; the furthest pixels read are
    // column 115 and row 76.
    const gfx::Point hot_spot_at{100, 60};
    gfx::Screen& screen = *runtime().picture.screen;
    // Painted once, before the loop, so a shape that left marks on the screen within the checked
    // area would show up in the cases after it.
    screen.fill(screen.bounds(), grey);
    const int width = screen.size().width;

    for (const ImageCase& c : images) {
        // The type is widened to int because a signed char would be streamed as a character, not a
        // number.
        SCOPED_TRACE(testing::Message() << "MS_CURS(" << int{c.type} << ") " << c.name);
        MS_CURS(c.type);
        MS_SHOW();
        MS_PUT_CURS(hot_spot_at.x, hot_spot_at.y);
        // Taken again for each shape, after it has been set, shown and moved, since the checks
        // below read only this result.
        auto shown = platform::shown_pixels(screen, background, runtime().picture.overlay, true);
        // For CHECK_IMG, with its hot spot at 5, 10, this gives 95, 50.
        const gfx::Point corner{hot_spot_at.x - c.hot.x, hot_spot_at.y - c.hot.y};
        for (int row = 0; row < 16; ++row) {
            for (int column = 0; column < 16; ++column) {
                // Stays 0 for a character outside the legend, a value none of the four characters
                // stands for.
                int expected = 0;
                switch (c.picture[row][column]) {
                case 'o': expected = background; break;
                case '#': expected = 15; break;
                case '.': expected = grey; break;
                case 'x': expected = 15 - grey; break;
                }
                // Pixels lie row by row, a screen width apart. The single x of GLOVE_IMG, row 0
                // and column 4 from corner 96, 60, is read at 60 * width + 100, the hot spot
                // itself.
                int pixel = shown[static_cast<std::size_t>((corner.y + row) * width + corner.x + column)];
                EXPECT_EQ(pixel, expected) << "row " << row << " column " << column << " '"
                                           << c.picture[row][column] << "'";
            }
        }
        // Nothing is drawn beside the 16 x 16 image.
        for (gfx::Point p : {gfx::Point{corner.x - 1, corner.y}, gfx::Point{corner.x + 16, corner.y + 15},
                             gfx::Point{corner.x, corner.y - 1}, gfx::Point{corner.x + 15, corner.y + 16}}) {
            // Four samples, not the whole border: left of and above the top left pixel, right of
            // and below the bottom right one. For DEFAULT_IMG, whose corner is 99, 53, they are
            // 98,53 and 99,52, then 115,68 and 114,69.
            EXPECT_EQ(shown[static_cast<std::size_t>(p.y * width + p.x)], grey) << p.x << "," << p.y;
        }
        // Pairs with the MS_SHOW of this pass, so that shows and hides stay equal from one shape
        // to the next.
        MS_HIDE();
    }
}

}  // namespace
