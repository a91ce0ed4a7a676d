// The menu screen painter: DOUBLE_BOX, DRAWTITLE and PAINTSCREEN, checked
// pixel by pixel against the menu screen's layout at 640 x 480 and 640 x 350.
#include <array>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "colors/colors.h"
#include "menu_screen_fixture.h"
#include "trace_fixture.h"

namespace {

using gfx::Point;
using gfx::Rect;
using menu_screen_test::MenuScreenTest;
using menu_screen_test::pixel;
using platform::runtime;

// The colour number of the boxes' shadows. BoxLayout has a rectangle of the same name, so
// fill(box.shadow, shadow) takes the area first and this colour second.
constexpr int shadow = 8;
constexpr int background = 0;  // shows as COLORBG

Rect shrunk(Rect r, int by) { return {r.left + by, r.top + by, r.right - by, r.bottom - by}; }

// The screen's colour numbers as they stood when taken.
struct Snapshot {
    // The initialisers copy the screen when a Snapshot is created, so what is drawn afterwards
    // does not alter it. A screen must be open by then.
    std::vector<std::uint8_t> pixels = runtime().picture.screen->pixels();
    int width = runtime().picture.screen->size().width;
    // Rows lie one after another: at width 640, the point (5, 2) is index 1285.
    int at(Point p) const { return pixels[static_cast<std::size_t>(p.y * width + p.x)]; }
};

// The pixels of this colour within r, row by row.
std::vector<Point> inked(const Snapshot& shot, Rect r, int colour)
{
    std::vector<Point> out;
    // Both edges belong to the rectangle. The fixed row by row order lets two results be compared
    // directly as vectors.
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x)
            if (shot.at({x, y}) == colour)
                out.push_back({x, y});
    return out;
}

// Takes its snapshot at the call, so it sees the screen as it is at that moment.
std::vector<Point> inked(Rect r, int colour) { return inked(Snapshot{}, r, colour); }

// The smallest rectangle holding every pixel of this colour within r.
Rect ink_box(const Snapshot& shot, Rect r, int colour)
{
    // Starts inside out, each edge just beyond the opposite side of r, so the first pixel found
    // sets all four. Without ink the box stays empty, which expect_centred relies on.
    Rect box{r.right + 1, r.bottom + 1, r.left - 1, r.top - 1};
    for (Point p : inked(shot, r, colour)) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

void expect_centred(Rect ink, Point centre)
{
    // The assertion leaves only this helper; the calling test goes on.
    ASSERT_FALSE(ink.empty()) << "no ink";
    // Dividing by 2.0 keeps the half pixel of an even-sized extent: ink from 310 to 329 has its
    // centre at 319.5. The two pixels allowed below absorb uneven side bearings of the letters.
    double cx = (ink.left + ink.right) / 2.0, cy = (ink.top + ink.bottom) / 2.0;
    EXPECT_LE(std::abs(cx - centre.x), 2.0) << "ink x " << ink.left << ".." << ink.right << ", centre " << centre.x;
    EXPECT_LE(std::abs(cy - centre.y), 2.0) << "ink y " << ink.top << ".." << ink.bottom << ", centre " << centre.y;
}

// Every pixel of r has this colour; the first that has not is reported.
void expect_filled(Rect r, int colour, const char* what)
{
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x)
            if (pixel(x, y) != colour) {
                ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << int{pixel(x, y)}
                              << ", expected " << colour;
                // One report is enough, as a wrongly coloured area would otherwise yield a failure
                // for each of its pixels.
                return;
            }
}

// The text's pixels as outtextxy draws them in the drawing colour on a cleared
// screen, within r, with the text style and justification given.
std::vector<Point> reference_text(Rect r, Point at, const char* text, int font, int size,
                                  std::array<int, 4> user_size, int colour)
{
    // Wipes the picture under test, so the painted pixels must be saved in a Snapshot before this
    // helper is called.
    clearviewport();
    setcolor(colour);
    settextstyle(font, 0, size);
    // The user size applies only where the style was set with size 0. The four numbers are two
    // fractions, width then height, so 3, 1, 3, 1 magnifies three times both ways.
    setusercharsize(user_size[0], user_size[1], user_size[2], user_size[3]);
    settextjustify(1, 1);
    outtextxy(at.x, at.y, text);
    return inked(r, colour);
}

void set_label(int entry, const char* text) { std::strcpy(BOXES[entry].TEXT, text); }

// The inside of an entry's cell, within its grid lines.
Rect cell_inside(int entry)
{
    // The 30 entries fill five rows of six, and the grid starts one cell from the left and two
    // from the top. With cells of 79 x 59, entry 29 is column 6, row 6, from (474, 354) to (553,
    // 413) before the lines are cut off.
    int column = entry % 6 + 1, row = entry / 6 + 2;
    return shrunk({column * WIDTH, row * HEIGHT, (column + 1) * WIDTH, (row + 1) * HEIGHT}, 1);
}

// ---------------------------------------------------------------------------
// The menu screen's layout, literally, for each screen.

struct BoxLayout {
    // The outer frame stands 2 pixels outside the face. The shadow starts 7 pixels right of and
    // below the face's top left corner and ends 11 beyond its bottom right one: a face of 79 to
    // 553 has its shadow from 86 to 564.
    Rect face, outer, shadow;
};

// Coordinates are written out and not computed from WIDTH and HEIGHT, so that an error in those
// values cannot hide by shifting the expectation as well.
struct MenuLayout {
    const char* adapter;
    BoxLayout title;
    Point title_centre;
    BoxLayout grid;
    std::array<int, 4> horizontal_lines;
    std::array<int, 5> vertical_lines;
    std::array<std::pair<int, Point>, 4> label_centres;
    Point version, hint;
};

// Cells are 79 x 59: the grid runs from 1 x 79 to 7 x 79 across and from 2 x 59 to 7 x 59 down.
// Entry 0 has its centre at 79 + 39 and 118 + 29, halves rounded down.
const MenuLayout vga_layout{
    "vga",
    {{79, 5, 553, 59}, {77, 3, 555, 61}, {86, 12, 564, 70}},
    {319, 30},
    {{79, 118, 553, 413}, {77, 116, 555, 415}, {86, 125, 564, 424}},
    {177, 236, 295, 354},
    {158, 237, 316, 395, 474},
    {{{0, {118, 147}}, {5, {513, 147}}, {6, {118, 206}}, {29, {513, 383}}}},
    {539, 459},
    {539, 469},
};

// Only the heights differ from the larger screen. Rows are 43 pixels, so the grid runs from 86 to
// 301 and entry 6, in the second row, is centred at 129 + 21 = 150.
const MenuLayout ega_layout{
    "ega",
    {{79, 5, 553, 43}, {77, 3, 555, 45}, {86, 12, 564, 54}},
    {319, 22},
    {{79, 86, 553, 301}, {77, 84, 555, 303}, {86, 93, 564, 312}},
    {129, 172, 215, 258},
    {158, 237, 316, 395, 474},
    {{{0, {118, 107}}, {5, {513, 107}}, {6, {118, 150}}, {29, {513, 279}}}},
    {539, 329},
    {539, 339},
};

void PrintTo(const MenuLayout& layout, std::ostream* os) { *os << layout.adapter << " layout"; }

class MenuScreenLayout : public MenuScreenTest, public testing::WithParamInterface<MenuLayout> {
protected:
    // The adapter must be known at construction, because SetUp opens the graphics with it.
    // GetParam can be used this early, as GoogleTest sets the parameter before it creates the
    // fixture.
    MenuScreenLayout() : MenuScreenTest(GetParam().adapter) {}
};

INSTANTIATE_TEST_SUITE_P(Screens, MenuScreenLayout, testing::Values(vga_layout, ega_layout),
                         [](const testing::TestParamInfo<MenuLayout>& p) { return std::string(p.param.adapter); });

// Outside the text, the menu screen is exactly the two boxes and the grid
// lines on the background.
TEST_P(MenuScreenLayout, BoxesFramesShadowsAndGridLinesAreWhereTheLayoutPutsThem)
{
    const MenuLayout& L = GetParam();
    // default_menu gives entry 29 the only two texts on the menu. With both empty, the boxes and
    // lines can be compared without letters in the way.
    BOXES[29].TEXT[0] = '\0';
    BOXES[29].PATH[0] = '\0';
    PAINTSCREEN();

    gfx::Screen expected{runtime().picture.screen->size()};
    for (const BoxLayout& box : {L.title, L.grid}) {
        // The order matters: the face covers part of the shadow, and the right and bottom sides of
        // the outer frame run across the shadow, so the frames come last.
        expected.fill(box.shadow, shadow);
        expected.fill(box.face, COLORFL);
        for (Rect frame : {box.face, box.outer})
            for (Rect side : {Rect{frame.left, frame.top, frame.right, frame.top},
                              Rect{frame.left, frame.bottom, frame.right, frame.bottom},
                              Rect{frame.left, frame.top, frame.left, frame.bottom},
                              Rect{frame.right, frame.top, frame.right, frame.bottom}})
                expected.fill(side, COLORFG);
    }
    for (int y : L.horizontal_lines)
        expected.fill({L.grid.face.left, y, L.grid.face.right, y}, COLORFG);
    for (int x : L.vertical_lines)
        expected.fill({x, L.grid.face.top, x, L.grid.face.bottom}, COLORFG);

    // The version line and help hint are checked on their own below.
    const Rect texts{L.version.x - 60, L.version.y - 6, L.hint.x + 60, L.hint.y + 6};
    // All pixels outside the text area are compared, but only the first five differences are
    // printed; the total is checked at the end.
    const gfx::Size size = runtime().picture.screen->size();
    int wrong = 0;
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            if (!texts.contains({x, y}) && pixel(x, y) != expected.at({x, y}) && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << int{pixel(x, y)} << ", expected "
                              << int{expected.at({x, y})};
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(runtime().picture.background, COLORBG);
}

TEST_P(MenuScreenLayout, TitleIsCentredInTheTitleBarInTheStrokedFontAtMagnificationThree)
{
    const MenuLayout& L = GetParam();
    // The letters are symmetrical and have no descenders, so the middle of their ink can be
    // compared with the centre of the text.
    std::strcpy(BOXES[29].PATH, "HOH");
    PAINTSCREEN();
    const Rect inside = shrunk(L.title.face, 1);
    // Must be taken before reference_text clears the screen.
    const Snapshot painted;
    expect_centred(ink_box(painted, inside, COLORFG), L.title_centre);
    EXPECT_EQ(inked(painted, inside, COLORFG), reference_text(inside, L.title_centre, "HOH", 2, 0, {3, 1, 3, 1}, COLORFG));
}

TEST_P(MenuScreenLayout, EachLabelIsCentredInItsEntrysCellAtTheCellsMagnification)
{
    const MenuLayout& L = GetParam();
    // Neighbours get different words, so a label painted in the cell next to its own is noticed.
    for (int i = 0; i < 30; ++i)
        set_label(i, i % 2 ? "HH" : "OXO");
    PAINTSCREEN();
    const Snapshot painted;

    for (auto [entry, centre] : L.label_centres) {
        SCOPED_TRACE(testing::Message() << "entry " << entry);
        expect_centred(ink_box(painted, cell_inside(entry), COLORFG), centre);
    }
    // Every label in its cell, drawn as outtextxy draws it at WIDTH/50 by HEIGHT/20.
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(testing::Message() << "entry " << i << " \"" << BOXES[i].TEXT << "\"");
        int column = i % 6 + 1, row = i / 6 + 2;
        Rect cell = cell_inside(i);
        Point centre{column * WIDTH + WIDTH / 2, row * HEIGHT + HEIGHT / 2};
        auto label = inked(painted, cell, COLORFG);
        // Two empty lists would compare equal, so a label that was not drawn at all has to be
        // caught here.
        EXPECT_FALSE(label.empty());
        EXPECT_EQ(label, reference_text(cell, centre, BOXES[i].TEXT, 2, 0, {WIDTH, 50, HEIGHT, 20}, COLORFG));
    }
}

TEST_P(MenuScreenLayout, VersionLineAndHelpHintAreCentredInTheBitmapFont)
{
    const MenuLayout& L = GetParam();
    PAINTSCREEN();
    const Snapshot painted;
    struct Text {
        const char* text;
        Point centre;
    };
    // The two lines stand only 10 rows apart. The area reaches from 5 rows above to 4 below the
    // centre, rows 454 to 463 and 464 to 473 on the larger screen, so neither sees the other's
    // ink.
    for (Text t : {Text{"Ver 1.14", L.version}, Text{"<F1> for help", L.hint}}) {
        SCOPED_TRACE(t.text);
        // Half of the 10 rows between the two centres, either side.
        Rect area{t.centre.x - 80, t.centre.y - 5, t.centre.x + 80, t.centre.y + 4};
        expect_centred(ink_box(painted, area, COLORFG), t.centre);
        EXPECT_EQ(inked(painted, area, COLORFG),
                  reference_text(area, t.centre, t.text, 0, 1, {1, 1, 1, 1}, COLORFG));
    }
}

// ---------------------------------------------------------------------------

class Painter : public MenuScreenTest {};

TEST_F(Painter, DoubleBoxIsAShadowAFaceAndTwoFramesInTheCurrentLineSettings)
{
    COLORFL = 2;
    setcolor(4);
    // In exclusive-or mode a frame pixel depends on what lies beneath it, which reveals the order
    // of drawing: 2 ^ 4 is 6 over the face, 8 ^ 4 is 12 over the shadow.
    setwritemode(1);
    setlinestyle(0, 0, 1);
    clearviewport();
    DOUBLE_BOX(100, 100, 200, 150);

    EXPECT_EQ(pixel(150, 125), 2) << "face";
    EXPECT_EQ(pixel(100, 100), 2 ^ 4) << "inner frame, exclusive-or onto the face";
    EXPECT_EQ(pixel(200, 150), 2 ^ 4);
    EXPECT_EQ(pixel(98, 98), 4) << "outer frame on the background";
    EXPECT_EQ(pixel(202, 152), 8 ^ 4) << "outer frame over the shadow";
    // The one pixel gap between the two frames shows what is below: background at the top left,
    // shadow at the right from row 107 on.
    EXPECT_EQ(pixel(99, 99), background);
    EXPECT_EQ(pixel(201, 107), shadow);
    EXPECT_EQ(pixel(201, 106), background);
    EXPECT_EQ(pixel(211, 161), shadow) << "shadow's far corner";
    EXPECT_EQ(pixel(212, 161), background);
    EXPECT_EQ(pixel(211, 162), background);
    EXPECT_EQ(pixel(107, 161), shadow);
    EXPECT_EQ(pixel(106, 161), background);
}

TEST_F(Painter, DoubleBoxLeavesTheFillSolidInTheFillColourAndNothingElseChanged)
{
    COLORFL = 5;
    // Fill colour 12 differs from COLORFL, so the bar drawn later tells whether DOUBLE_BOX
    // replaced it. Colour, thickness and write mode, in contrast, must survive.
    setfillstyle(1, 12);
    setcolor(3);
    setlinestyle(0, 0, 3);
    setwritemode(0);
    clearviewport();
    DOUBLE_BOX(300, 300, 310, 310);

    bar(10, 10, 20, 20);
    expect_filled({10, 10, 20, 20}, 5, "bar after DOUBLE_BOX");
    line(10, 50, 40, 50);
    expect_filled({10, 49, 40, 51}, 3, "a line after DOUBLE_BOX, colour 3 and 3 pixels thick");
    EXPECT_EQ(pixel(300, 300), 3);
    EXPECT_EQ(pixel(300, 299), 3) << "the frames were thick";
}

TEST_F(Painter, DrawTitleLeavesItsTextAndLineSettingsAndTheFill)
{
    // Each setting starts with a value other than the one DRAWTITLE should leave, so a setting it
    // forgot would show in the drawing below.
    setlinestyle(0, 0, 3);
    setwritemode(1);
    settextstyle(0, 0, 2);
    settextjustify(0, 2);
    setfillstyle(1, 12);
    setcolor(COLORFG);
    DRAWTITLE(-1);

    clearviewport();
    bar(10, 300, 20, 310);
    expect_filled({10, 300, 20, 310}, COLORFL, "bar after DRAWTITLE");
    // Drawn twice on purpose: in exclusive-or mode the second line would erase the first.
    line(10, 200, 40, 200);
    line(10, 200, 40, 200);
    expect_filled({10, 200, 40, 200}, COLORFG, "a line drawn twice in copy mode");
    EXPECT_EQ(pixel(20, 199), background) << "one pixel thick";

    Rect area{100, 150, 540, 330};
    // Uses whatever text style DRAWTITLE left; the reference then sets the expected style itself,
    // which is why this text is collected first.
    outtextxy(320, 240, "Hx");
    auto drawn = inked(area, COLORFG);
    EXPECT_EQ(drawn, reference_text(area, {320, 240}, "Hx", 2, 0, {3, 1, 3, 1}, COLORFG));
}

// The host's window is titled with the title bar's text, its code page's
// characters in UTF-8.
TEST_F(Painter, DrawTitleTitlesTheWindow)
{
    // The byte 0x82 is an e with acute accent in the DOS code page. The empty title comes last, so
    // it must replace the one before it.
    for (auto [title, shown] : {std::pair{"Everyday commands", "Everyday commands"}, std::pair{"Caf\x82", "Caf\u00e9"},
                                std::pair{"", ""}}) {
        std::strcpy(BOXES[29].PATH, title);
        DRAWTITLE(-1);
        EXPECT_EQ(runtime().picture.title, shown);
    }
}

struct CursorCase {
    const char* title;
    int curs;
    int from_x;  // the underline runs 18 pixels on from here
};

// Characters count as 18 pixels wide around x 319, so the underline starts at 319 - 9 x length +
// 18 x CURS. Ten characters with CURS 0 give 229; "Menu" with CURS 6 gives 319 - 36 + 108 = 391,
// past the end of the title.
TEST_F(Painter, TitleCursorUnderlinesItsCharacterAndNothingElse)
{
    for (CursorCase c : {CursorCase{"ABCDEFGHIJ", 0, 229}, CursorCase{"ABCDEFGHIJ", 10, 409},
                         CursorCase{"ABCDEFGHIJ", 5, 319}, CursorCase{"", 0, 319}, CursorCase{"Menu", 2, 319},
                         CursorCase{"Menu", 6, 391}}) {
        SCOPED_TRACE(testing::Message() << "title \"" << c.title << "\" CURS " << c.curs);
        std::strcpy(BOXES[29].PATH, c.title);
        setcolor(COLORFG);
        DRAWTITLE(-1);
        // The title without a cursor is the baseline, so the comparison leaves only the pixels
        // that the cursor adds.
        auto without = runtime().picture.screen->pixels();
        DRAWTITLE(c.curs);
        auto with = runtime().picture.screen->pixels();

        std::vector<Point> changed;
        for (std::size_t i = 0; i < with.size(); ++i)
            if (with[i] != without[i])
                changed.push_back({static_cast<int>(i) % (X__MAX + 1), static_cast<int>(i) / (X__MAX + 1)});
        std::vector<Point> underline;
        // Both ends are drawn, which makes 19 pixels. They are listed left to right, the order in
        // which the scan above meets them.
        for (int x = c.from_x; x <= c.from_x + 18; ++x)
            underline.push_back({x, 45});
        EXPECT_EQ(changed, underline);
        for (Point p : underline)
            ASSERT_EQ(pixel(p.x, p.y), COLORFG) << p.x;
    }
}

// DRAWTITLE takes the drawing colour from its caller, for the frames as well as the cursor, so
// callers must set it first.
TEST_F(Painter, TitleCursorIsDrawnInTheCurrentColour)
{
    std::strcpy(BOXES[29].PATH, "ABCDEFGHIJ");
    setcolor(4);
    DRAWTITLE(0);
    expect_filled({229, 45, 247, 45}, 4, "cursor");
    EXPECT_EQ(pixel(79, 5), 4) << "and the frames";
}

TEST_F(Painter, DrawTitleWithoutCursorRemovesAnEarlierCursor)
{
    std::strcpy(BOXES[29].PATH, "ABCDEFGHIJ");
    setcolor(COLORFG);
    DRAWTITLE(-1);
    auto plain = runtime().picture.screen->pixels();
    DRAWTITLE(3);
    // The cursor goes away because the whole bar is painted afresh, its face covering the old
    // underline.
    DRAWTITLE(-1);
    EXPECT_EQ(runtime().picture.screen->pixels(), plain);
}

TEST_F(Painter, PaintScreenLeavesItsSettingsAndShowsThePointer)
{
    // Thickness, write mode and colour are all set wrongly for the menu, since PAINTSCREEN must
    // not depend on what the caller left.
    setlinestyle(0, 0, 3);
    setwritemode(1);
    setcolor(2);
    COLORBG = 3;
    PAINTSCREEN();

    EXPECT_EQ(runtime().picture.background, 3);
    EXPECT_EQ(MOUSE, 1);
    EXPECT_TRUE(runtime().picture.overlay.visible);

    clearviewport();
    bar(10, 300, 20, 310);
    expect_filled({10, 300, 20, 310}, COLORFL, "bar after PAINTSCREEN");
    line(10, 200, 40, 200);
    line(10, 200, 40, 200);
    expect_filled({10, 200, 40, 200}, COLORFG, "a line drawn twice in copy mode");
    EXPECT_EQ(pixel(20, 199), background) << "one pixel thick";

    Rect area{200, 220, 440, 260};
    // After PAINTSCREEN the text settings are those of its last lines, the bitmap font at size 1,
    // and not the title's stroked font.
    outtextxy(320, 240, "Hx");
    auto drawn = inked(area, COLORFG);
    EXPECT_EQ(drawn, reference_text(area, {320, 240}, "Hx", 0, 1, {1, 1, 1, 1}, COLORFG));
}

// The first call raises MOUSE to 1, so the second finds the pointer shown and sends nothing. A
// hide around the painting would show in the second count.
TEST_F(Painter, PaintScreenShowsThePointerOnceAndOnlyWhenHidden)
{
    trace_test::TraceCapture trace;
    PAINTSCREEN();
    PAINTSCREEN();
    EXPECT_EQ(trace.count("mouse show"), 1);
    EXPECT_EQ(trace.count("mouse hide"), 0);
}

TEST_F(Painter, PaintScreenTwiceGivesTheSameScreen)
{
    set_label(3, "Edit");
    PAINTSCREEN();
    auto first = runtime().picture.screen->pixels();
    // Damages part of the picture and changes fill and drawing colour, so the second painting has
    // to restore all of it by itself.
    setfillstyle(1, 4);
    bar(0, 0, 300, 300);
    setcolor(9);
    PAINTSCREEN();
    EXPECT_EQ(runtime().picture.screen->pixels(), first);
}

TEST_F(Painter, AnEmptyLabelLeavesItsCellBlank)
{
    // Entry 29 has to be emptied explicitly, as the default menu labels it. The other cells are
    // filled to show that an empty label does not affect them.
    for (int i = 0; i < 30; ++i)
        set_label(i, i == 7 || i == 29 ? "" : "HH");
    PAINTSCREEN();
    for (int entry : {7, 29}) {
        SCOPED_TRACE(entry);
        expect_filled(cell_inside(entry), COLORFL, "empty cell");
    }
    EXPECT_FALSE(inked(cell_inside(8), COLORFG).empty())
        << "entry 8, beside the empty entry 7, keeps its label";
}

TEST_F(Painter, TheUsersColoursPaintTheirParts)
{
    COLORBG = 14;
    COLORFL = 4;
    COLORFG = 11;
    PAINTSCREEN();
    EXPECT_EQ(runtime().picture.background, 14);
    // The pixels keep number 0 whatever COLORBG is; the colour seen there comes from the
    // background setting, checked just above.
    EXPECT_EQ(pixel(5, 5), background);
    // Lies inside the first cell, whose label is empty, so no letter can cover the face here.
    EXPECT_EQ(pixel(100, 130), 4) << "grid face";
    EXPECT_EQ(pixel(79, 118), 11) << "grid frame";
    EXPECT_EQ(pixel(158, 200), 11) << "grid line";
    // Right of the grid's outer frame, which ends at 555, and inside the shadow, which reaches
    // 564. The user's three colours leave the shadow's number alone.
    EXPECT_EQ(pixel(560, 400), shadow);
}

}  // namespace
