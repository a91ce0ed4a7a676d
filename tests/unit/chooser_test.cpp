// The colour chooser, run on the screen the menu leaves (PAINTSCREEN, then the
// pointer hidden as the keyboard commands hide it) with the clicks of a
// headless input script: its screen pixel by pixel at 640 x 480 and 640 x 350,
// the click rules, the inversion of a button, and the settings it leaves.
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "colors/colors.h"
#include "menu_screen_fixture.h"
#include "platform/dos/dos.h"
#include "platform/dos/graphics.h"
#include "platform/dos/runtime.h"
#include "platform/headless/headless_display.h"
#include "platform/input/input_script.h"
#include "shell/menu.h"
#include "tests/support/scratch.h"
#include "trace_fixture.h"

namespace {

using gfx::Point;
using gfx::Rect;
using menu_screen_test::MenuScreenTest;
using menu_screen_test::pixel;
using platform::runtime;

// The chooser's screen as its layout puts it, for one adapter.
struct ChooserLayout {
    const char* name;  // the adapter
    int band_top, band_bottom;  // the buttons' faces and the band where a click hits them
    int caption_bottom;
    int sample_size;
    Rect swatch0, swatch15;  // as drawn, before the next swatch and the frame cover their edges
    Rect strip;              // the strip's frame
    Rect area;               // the sample area
    Rect sample_face;
    Point sample_text;  // left end and bottom line
    Rect inverted;      // the inverted area of button 1
};

const ChooserLayout vga{"vga", 11, 47, 38, 29, {79, 59, 108, 106}, {514, 59, 543, 106}, {79, 59, 543, 106},
                        {79, 118, 553, 413}, {158, 177, 474, 354}, {237, 206}, {100, 11, 180, 46}};
const ChooserLayout ega{"ega", 8, 34, 25, 29, {79, 43, 108, 77}, {514, 43, 543, 77}, {79, 43, 543, 77},
                        {79, 86, 553, 301}, {158, 129, 474, 258}, {237, 150}, {100, 8, 180, 33}};

void PrintTo(const ChooserLayout& layout, std::ostream* os) { *os << layout.name; }

const int button_left[4] = {100, 200, 300, 400};
const char* const caption[4] = {"Backgrnd", "Fill", "Foregrnd", "Exit"};

Rect grown(Rect r, int by) { return {r.left - by, r.top - by, r.right + by, r.bottom + by}; }

void frame(gfx::Screen& s, Rect r, int colour)
{
    s.fill({r.left, r.top, r.right, r.top}, colour);
    s.fill({r.left, r.bottom, r.right, r.bottom}, colour);
    s.fill({r.left, r.top, r.left, r.bottom}, colour);
    s.fill({r.right, r.top, r.right, r.bottom}, colour);
}

// A box of the system's style: colour-8 shadow, face, inner and outer frame.
void box(gfx::Screen& s, Rect face, int fill, int ink)
{
    s.fill({face.left + 7, face.top + 7, face.right + 11, face.bottom + 11}, 8);
    s.fill(face, fill);
    frame(s, face, ink);
    frame(s, grown(face, 2), ink);
}

struct Colours {
    int bg, fl, fg;
};

Rect button_face(const ChooserLayout& L, int i)
{
    return {button_left[i], L.band_top, button_left[i] + 80, L.band_bottom};
}

// The chooser's screen without its texts: the buttons, swatches and frame in
// the colours in force on entry, the sample in the colours chosen since.
gfx::Screen expected_screen(const ChooserLayout& L, Colours entry, Colours sample)
{
    gfx::Screen s{runtime().picture.screen->size()};
    for (int i = 0; i < 4; ++i)
        box(s, button_face(L, i), entry.fl, entry.fg);
    for (int i = 0; i < 16; ++i)
        s.fill({L.swatch0.left + i * L.sample_size, L.swatch0.top, L.swatch0.right + i * L.sample_size,
                L.swatch0.bottom},
               i);
    frame(s, L.strip, entry.fg);
    s.fill(L.area, sample.bg);
    box(s, L.sample_face, sample.fl, sample.fg);
    return s;
}

struct Text {
    Rect inside;  // the face it stands on, within its inner frame
    Point at;
    const char* text;
    int fill, ink;
};

std::vector<Text> texts(const ChooserLayout& L, Colours entry, Colours sample)
{
    std::vector<Text> out;
    for (int i = 0; i < 4; ++i)
        out.push_back({grown(button_face(L, i), -1), {button_left[i] + 10, L.caption_bottom}, caption[i], entry.fl,
                       entry.fg});
    out.push_back({grown(L.sample_face, -1), L.sample_text, "Sample Text", sample.fl, sample.fg});
    return out;
}

// The pixels of the ink colour within r.
std::vector<Point> inked(const std::vector<std::uint8_t>& pixels, Rect r, int ink)
{
    const int width = runtime().picture.screen->size().width;
    std::vector<Point> out;
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x)
            if (pixels[static_cast<std::size_t>(y * width + x)] == ink)
                out.push_back({x, y});
    return out;
}

// The text as the 8 x 8 font at size 1 writes it by its left end and bottom
// line, alone on a cleared screen.
std::vector<Point> reference_text(const Text& t)
{
    clearviewport();
    setcolor(t.ink);
    settextstyle(0, 0, 1);
    settextjustify(0, 0);
    outtextxy(t.at.x, t.at.y, t.text);
    return inked(runtime().picture.screen->pixels(), t.inside, t.ink);
}

// The screen is the expected one, except that the faces carry their texts.
// Clears the screen (the texts are drawn alone to compare them).
void expect_chooser_screen(const ChooserLayout& L, Colours entry, Colours sample)
{
    const gfx::Screen expected = expected_screen(L, entry, sample);
    const std::vector<Text> faces = texts(L, entry, sample);
    const std::vector<std::uint8_t> shown = runtime().picture.screen->pixels();
    const gfx::Size size = runtime().picture.screen->size();
    int wrong = 0;
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            const std::uint8_t c = shown[static_cast<std::size_t>(y * size.width + x)];
            bool on_text = false;
            for (const Text& t : faces)
                if (t.inside.contains({x, y})) {
                    on_text = true;
                    if (c != t.fill && c != t.ink && ++wrong <= 5)
                        ADD_FAILURE() << "(" << x << ", " << y << ") on \"" << t.text << "\" is " << int{c};
                }
            if (!on_text && c != expected.at({x, y}) && ++wrong <= 5)
                ADD_FAILURE() << "(" << x << ", " << y << ") is " << int{c} << ", expected "
                              << int{expected.at({x, y})};
        }
    EXPECT_EQ(wrong, 0);
    for (const Text& t : faces) {
        SCOPED_TRACE(t.text);
        const std::vector<Point> drawn = inked(shown, t.inside, t.ink);
        EXPECT_FALSE(drawn.empty());
        EXPECT_EQ(drawn, reference_text(t));
    }
}

const Colours menu_colours{7, 1, 15};

class ChooserTest : public MenuScreenTest {
protected:
    explicit ChooserTest(std::string adapter = "vga") : MenuScreenTest(std::move(adapter)) {}

    void SetUp() override
    {
        MenuScreenTest::SetUp();
        std::memcpy(saved_datfile_, DATFILE, sizeof DATFILE);
        std::snprintf(DATFILE, sizeof DATFILE, "%s", (dir_ / "menu.dat").c_str());
        PTR = farmalloc(imagesize(0, 0, WIDTH, HEIGHT));
        ASSERT_NE(PTR, nullptr);
        // The menu cycle's pointer ranges, and the screen as F2 finds it.
        MS_XLIMIT(WIDTH, X__MAX - WIDTH);
        MS_YLIMIT(5, Y__MAX - HEIGHT);
        PAINTSCREEN();
        MS_HIDE();
    }
    void TearDown() override
    {
        farfree(PTR);
        PTR = nullptr;
        std::memcpy(DATFILE, saved_datfile_, sizeof DATFILE);
        MenuScreenTest::TearDown();
    }

    // Runs the chooser on these script steps, then on two clicks on "Exit":
    // the first ends it from the waiting state, the second after a colour
    // button, so it always ends.
    void choose(std::string_view steps)
    {
        auto parsed = platform::script::parse(std::string(steps) + "\nclick 440 20\nclick 440 20\n");
        ASSERT_TRUE(parsed.errors.empty()) << parsed.errors.front().message;
        runtime().display = std::make_unique<platform::HeadlessDisplay>(std::move(parsed.steps), dir_.path(),
                                                                           runtime().input, runtime().picture);
        COLORS();
        runtime().display.reset();
    }
    Colours colours() const { return {COLORBG, COLORFL, COLORFG}; }

    test_support::ScratchDir dir_;

private:
    char saved_datfile_[sizeof DATFILE];
};

// ---------------------------------------------------------------------------
// The screen, for each adapter.

class ChooserScreen : public ChooserTest, public testing::WithParamInterface<ChooserLayout> {
protected:
    ChooserScreen() : ChooserTest(GetParam().name) {}
};

INSTANTIATE_TEST_SUITE_P(Screens, ChooserScreen, testing::Values(vga, ega), test_support::CaseName());

TEST_P(ChooserScreen, ButtonsSwatchesAndSampleAreWhereTheLayoutPutsThem)
{
    const ChooserLayout& L = GetParam();
    choose("");
    EXPECT_EQ(SAMPLE_SIZE, L.sample_size);
    EXPECT_EQ(L.swatch15.left, L.swatch0.left + 15 * L.sample_size);
    EXPECT_EQ(runtime().picture.background, 0) << "colour 0 shows black, whatever the menu's background";

    // Neighbouring swatches share a column, drawn by the later one; the
    // strip's frame is drawn over the outer columns.
    EXPECT_EQ(pixel(L.swatch0.right - 1, L.swatch0.top + 1), 0);
    EXPECT_EQ(pixel(L.swatch0.right, L.swatch0.top + 1), 1);
    EXPECT_EQ(pixel(L.swatch15.left, L.swatch15.top + 1), 15);
    EXPECT_EQ(pixel(L.swatch15.left - 1, L.swatch15.top + 1), 14);
    EXPECT_EQ(pixel(L.swatch0.left, L.swatch0.top + 1), 15) << "frame";
    EXPECT_EQ(pixel(L.swatch15.right, L.swatch15.bottom), 15) << "frame";
    EXPECT_EQ(pixel(L.swatch15.right + 1, L.swatch15.bottom), 0);

    expect_chooser_screen(L, menu_colours, menu_colours);
}

TEST_P(ChooserScreen, AChoiceRedrawsOnlyTheSampleInTheNewColours)
{
    const ChooserLayout& L = GetParam();
    choose("click 240 20\nclick 209 60\n"     // Fill: swatch 4
           "click 340 20\nclick 499 60\n"     // Foregrnd: swatch 14
           "click 140 20\nclick 151 60\n");   // Backgrnd: swatch 2
    const Colours chosen{2, 4, 14};
    EXPECT_EQ(colours().bg, chosen.bg);
    EXPECT_EQ(colours().fl, chosen.fl);
    EXPECT_EQ(colours().fg, chosen.fg);
    expect_chooser_screen(L, menu_colours, chosen);
}

TEST_P(ChooserScreen, AReleaseRightOfTheStripRestoresTheButtonAndKeepsTheColour)
{
    const ChooserLayout& L = GetParam();
    const int right_frame = L.strip.right;
    choose("click 140 20\nclick " + std::to_string(right_frame) + " 60\n");
    EXPECT_EQ(colours().bg, 7);
    expect_chooser_screen(L, menu_colours, menu_colours);
}

TEST_P(ChooserScreen, InversionFlipsTheButtonDownToTheRowAboveItsInnerFramesBottom)
{
    const ChooserLayout& L = GetParam();
    choose("");
    const std::vector<std::uint8_t> before = runtime().picture.screen->pixels();
    const int width = runtime().picture.screen->size().width;
    auto was = [&](int x, int y) { return int{before[static_cast<std::size_t>(y * width + x)]}; };

    INVERTBX(100, HEIGHT / 5);
    EXPECT_EQ(L.inverted, (Rect{100, HEIGHT / 5, 180, HEIGHT / 5 + 3 * HEIGHT / 5}));
    int wrong = 0;
    for (int y = 0; y <= Y__MAX; ++y)
        for (int x = 0; x <= X__MAX; ++x) {
            int expected = L.inverted.contains({x, y}) ? 15 - was(x, y) : was(x, y);
            if (pixel(x, y) != expected && ++wrong <= 5)
                ADD_FAILURE() << "(" << x << ", " << y << ") is " << int{pixel(x, y)} << ", expected " << expected;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(pixel(140, L.band_top), 0) << "the inner frame's top row, inverted";
    EXPECT_EQ(pixel(140, L.band_top + 1), 14) << "the face, inverted";
    EXPECT_EQ(pixel(140, L.band_bottom), 15) << "the inner frame's bottom row stays";
    EXPECT_EQ(pixel(140, L.band_bottom + 2), 15) << "the outer frame stays";

    INVERTBX(100, HEIGHT / 5);
    EXPECT_EQ(runtime().picture.screen->pixels(), before) << "the second inversion restores the button";
}

// After a title edit the title's large stroked font is still in force; the
// chooser draws in the 8 x 8 font all the same.
TEST_P(ChooserScreen, CaptionsAreInTheSmallBitmapFontAfterATitleEdit)
{
    const ChooserLayout& L = GetParam();
    DRAWTITLE(-1);
    choose("");
    expect_chooser_screen(L, menu_colours, menu_colours);
}

// ---------------------------------------------------------------------------
// The pointer and the settings left behind.

TEST_F(ChooserTest, PointerIsShownWhileWaitingAndHiddenAroundEachDrawing)
{
    trace_test::TraceCapture trace;
    choose("click 140 20\nclick 209 60\n");
    const std::vector<std::string> expected{
        "mouse ylimit 0 479",
        "mouse show",                // the fixed parts drawn
        "mouse hide", "mouse show",  // the sample
        "mouse hide", "mouse show",  // the button inverted
        "mouse hide", "mouse show",  // and restored
        "mouse hide", "mouse show",  // the sample again
        "mouse ylimit 59 413",
        "mouse hide",
    };
    EXPECT_EQ(trace.lines(), expected);
    EXPECT_EQ(MOUSE, 0);
}

TEST_F(ChooserTest, LeavesCopyModeLeftBottomTextFillInTheFillColourAndDrawingInTheForeground)
{
    setwritemode(1);
    settextjustify(1, 1);
    setcolor(9);
    choose("click 240 20\nclick 209 60\nclick 340 20\nclick 499 60\n");  // fill 4, foreground 14
    ASSERT_EQ(COLORFL, 4);
    ASSERT_EQ(COLORFG, 14);

    clearviewport();
    line(10, 200, 40, 200);
    line(10, 200, 40, 200);
    EXPECT_EQ(pixel(25, 200), 14) << "a line drawn twice in copy mode, in COLORFG";
    bar(10, 300, 20, 310);
    EXPECT_EQ(pixel(15, 305), 4) << "bar in COLORFL";
    EXPECT_EQ(runtime().picture.background, 0);

    outtextxy(320, 240, "Hx");
    const std::vector<Point> drawn = inked(runtime().picture.screen->pixels(), {200, 200, 440, 280}, 14);
    EXPECT_EQ(drawn, reference_text({{200, 200, 440, 280}, {320, 240}, "Hx", 0, 14}))
        << "the 8 x 8 font at size 1, by its left end and bottom line";
}

TEST_F(ChooserTest, ExitWritesTheDataFileWithTheChosenColours)
{
    choose("click 140 20\nclick 96 300\n");  // Backgrnd: the column of swatch 0, in the sample area
    EXPECT_EQ(test_support::read_file(dir_ / "menu.dat").substr(0, 8), "0 1 15\r\n");
}

// ---------------------------------------------------------------------------
// The click rules: where a click is released decides what it does. Each case
// runs its steps from the colours 7, 1, 15 and ends on "Exit".

struct ClickCase {
    const char* name;
    const char* adapter;
    const char* steps;
    Colours after;
    friend void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }
};

class ClickRules : public ChooserTest, public testing::WithParamInterface<ClickCase> {
protected:
    ClickRules() : ChooserTest(GetParam().adapter) {}
};

TEST_P(ClickRules, ReleasePointDecides)
{
    const ClickCase& c = GetParam();
    choose(c.steps);
    SCOPED_TRACE(c.steps);
    EXPECT_EQ(colours().bg, c.after.bg);
    EXPECT_EQ(colours().fl, c.after.fl);
    EXPECT_EQ(colours().fg, c.after.fg);
}

// Swatch 4 is x 195..223 (its centre 209); a click on it while no colour
// button is chosen lies below the button band and is ignored. So "then
// swatch 4" shows whether the click before it chose a button.
#define THEN_SWATCH_4 "\nclick 209 60\n"
// After "Exit" nothing more is read: a Backgrnd choice that follows shows
// whether the click before it was taken for "Exit".
#define THEN_BACKGROUND_4 "\nclick 140 20\nclick 209 60\n"

INSTANTIATE_TEST_SUITE_P(
    Points, ClickRules,
    testing::Values(
        // The buttons' x ranges, both ends included.
        ClickCase{"BackgrndLeftEnd", "vga", "click 100 30" THEN_SWATCH_4, {4, 1, 15}},
        ClickCase{"BackgrndRightEnd", "vga", "click 180 30" THEN_SWATCH_4, {4, 1, 15}},
        ClickCase{"RightOfBackgrnd", "vga", "click 181 30" THEN_SWATCH_4, {7, 1, 15}},
        ClickCase{"LeftOfBackgrnd", "vga", "click 99 30" THEN_SWATCH_4, {7, 1, 15}},
        ClickCase{"FillLeftEnd", "vga", "click 200 30" THEN_SWATCH_4, {7, 4, 15}},
        ClickCase{"FillRightEnd", "vga", "click 280 30" THEN_SWATCH_4, {7, 4, 15}},
        ClickCase{"BetweenFillAndForegrnd", "vga", "click 290 30" THEN_SWATCH_4, {7, 1, 15}},
        ClickCase{"ForegrndLeftEnd", "vga", "click 300 30" THEN_SWATCH_4, {7, 1, 4}},
        ClickCase{"ForegrndRightEnd", "vga", "click 380 30" THEN_SWATCH_4, {7, 1, 4}},
        ClickCase{"ExitLeftEnd", "vga", "click 400 30" THEN_BACKGROUND_4, {7, 1, 15}},
        ClickCase{"ExitRightEnd", "vga", "click 480 30" THEN_BACKGROUND_4, {7, 1, 15}},
        ClickCase{"RightOfExit", "vga", "click 481 30" THEN_BACKGROUND_4, {4, 1, 15}},
        // The button band, both edges included.
        ClickCase{"BandTopVga", "vga", "click 140 11" THEN_SWATCH_4, {4, 1, 15}},
        ClickCase{"BandBottomVga", "vga", "click 140 47" THEN_SWATCH_4, {4, 1, 15}},
        ClickCase{"AboveTheBandVga", "vga", "click 140 10" THEN_SWATCH_4, {7, 1, 15}},
        ClickCase{"BelowTheBandVga", "vga", "click 140 48" THEN_SWATCH_4, {7, 1, 15}},
        ClickCase{"BandTopEga", "ega", "click 140 8" THEN_SWATCH_4, {4, 1, 15}},
        ClickCase{"BandBottomEga", "ega", "click 140 34" THEN_SWATCH_4, {4, 1, 15}},
        ClickCase{"AboveTheBandEga", "ega", "click 140 7" THEN_SWATCH_4, {7, 1, 15}},
        ClickCase{"BelowTheBandEga", "ega", "click 140 35" THEN_SWATCH_4, {7, 1, 15}},
        // Every button counts, on the buttons and on the swatches.
        ClickCase{"RightButton", "vga", "move 140 30\ndown right\nup right\nmove 209 60\ndown right\nup right",
                  {4, 1, 15}},
        ClickCase{"MiddleButton", "vga", "move 240 30\ndown middle\nup middle\nmove 209 60\ndown middle\nup middle",
                  {7, 4, 15}},
        // The release counts, not the press.
        ClickCase{"PressOnAButtonReleaseBelowTheBand", "vga", "move 140 30\ndown\nmove 140 60\nup" THEN_SWATCH_4,
                  {7, 1, 15}},
        ClickCase{"PressOnAButtonReleaseBetweenButtons", "vga",
                  "move 140 30\ndown\nmove 190 30\nup" THEN_SWATCH_4, {7, 1, 15}},
        ClickCase{"PressOutsideReleaseOnAButton", "vga", "move 140 300\ndown\nmove 140 30\nup" THEN_SWATCH_4,
                  {4, 1, 15}},
        ClickCase{"PressOnExitReleaseOnASwatch", "vga", "click 140 30\nmove 440 30\ndown\nmove 209 60\nup",
                  {4, 1, 15}},
        // The swatch columns: swatch I from x 79 + 29 I to 79 + 29 I + 28; the
        // column shared with I + 1 is drawn in I + 1.
        ClickCase{"Swatch0LeftEnd", "vga", "click 140 30\nclick 79 60", {0, 1, 15}},
        ClickCase{"Swatch0RightEnd", "vga", "click 140 30\nclick 107 60", {0, 1, 15}},
        ClickCase{"BorderOfSwatches0And1", "vga", "click 140 30\nclick 108 60", {1, 1, 15}},
        ClickCase{"BorderOfSwatches14And15", "vga", "click 140 30\nclick 514 60", {15, 1, 15}},
        ClickCase{"Swatch15RightEnd", "vga", "click 140 30\nclick 542 60", {15, 1, 15}},
        ClickCase{"AboveTheStrip", "vga", "click 140 30\nclick 209 20", {4, 1, 15}},
        ClickCase{"BelowTheStrip", "vga", "click 140 30\nclick 209 300", {4, 1, 15}},
        ClickCase{"TopOfTheScreen", "vga", "click 140 30\nclick 209 0", {4, 1, 15}},
        ClickCase{"BottomOfTheScreen", "ega", "click 140 20\nclick 209 349", {4, 1, 15}},
        // At or right of the strip's right frame there is no colour: it stays.
        ClickCase{"OnTheStripsRightFrame", "vga", "click 140 30\nclick 543 60", {7, 1, 15}},
        ClickCase{"RightEndOfThePointersRange", "vga", "click 140 30\nclick 560 60", {7, 1, 15}},
        ClickCase{"RightOfTheStripForFill", "vga", "click 240 30\nclick 550 300", {7, 1, 15}},
        ClickCase{"RightOfTheStripThenASwatch", "vga", "click 140 30\nclick 550 60\nclick 140 30\nclick 151 60",
                  {2, 1, 15}},
        // Each choice replaces the one before.
        ClickCase{"ChosenTwice", "vga", "click 140 30\nclick 209 60\nclick 140 30\nclick 354 60", {9, 1, 15}},
        ClickCase{"AllThree", "vga", "click 140 30\nclick 93 60\nclick 240 30\nclick 527 60\nclick 340 30\nclick 238 60",
                  {0, 15, 5}}),
    test_support::CaseName());

#undef THEN_SWATCH_4
#undef THEN_BACKGROUND_4

}  // namespace
