// The platform's mouse driver, reached through int86 and int86x.
#include <vector>

#include "mouse_fixture.h"
#include "platform/dos/interrupts.h"
#include "platform/dos/runtime.h"
#include "tests/support/fake_display.h"

namespace {

using mouse_test::MouseTest;
using platform::InputRequest;
using platform::runtime;

// The word struct is needed because a global variable named REGS hides the type's plain name. The
// function number goes in AX, and the registers come back as the driver left them.
struct REGS call(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0, std::uint16_t dx = 0)
{
    struct REGS r{ax, bx, cx, dx, 0, 0, 0, 0};
    // One block serves as input and output, so registers that the driver does not set keep the
    // values passed in.
    int86(0x33, &r, &r);
    return r;
}

// Negative numbers wrap to their 16-bit pattern, -20 to 0xFFEC, and signed_word turns them back.
std::uint16_t word(int v) { return static_cast<std::uint16_t>(v); }
int signed_word(std::uint16_t w) { return static_cast<std::int16_t>(w); }

// A reading is not passive: it pulls the pointer inside the ranges and uses up clicks that are
// already over, so its place in a test matters.
gfx::Point reading()
{
    struct REGS r = call(3);
    return {signed_word(r.CX), signed_word(r.DX)};
}

// CX carries the low end and DX the high end. Both calls act on the pointer at once and add a line
// each to the trace.
void set_ranges(int xlo, int xhi, int ylo, int yhi)
{
    call(7, 0, word(xlo), word(xhi));
    call(8, 0, word(ylo), word(yhi));
}

class MouseDriverTest : public MouseTest {};

TEST_F(MouseDriverTest, ResetAnswersPresentWithThreeButtonsAndRestoresItsDefaults)
{
    // Range, visibility and button state are all moved off their defaults first, so that the reset
    // has something to undo.
    set_ranges(100, 200, 100, 200);
    call(1);
    runtime().input.pointer.press(platform::left_button);
    // Drops the lines of the preparation, since the trace is compared as a whole below.
    trace_.clear();

    struct REGS r = call(0);

    EXPECT_EQ(r.AX, 0xFFFF);
    EXPECT_EQ(r.BX, 3);
    EXPECT_EQ(trace_.lines(), std::vector<std::string>{"mouse reset"});
    EXPECT_FALSE(runtime().picture.overlay.visible);
    // The middle of the 640 x 480 screen, which lies outside the old range of 100 to 200.
    EXPECT_EQ(runtime().input.pointer.position, (gfx::Point{320, 240}));
    EXPECT_EQ(runtime().picture.overlay.shape.hot_spot, (gfx::Point{1, 7}));
    EXPECT_EQ(runtime().picture.overlay.shape.screen_mask[0], 0x3FFF);
    EXPECT_EQ(runtime().picture.overlay.shape.cursor_mask[15], 0x0180);
    EXPECT_EQ(runtime().input.pointer.presses[0].count, 0);
    // The ranges are the whole screen again.
    runtime().input.pointer.move_to({639, 479});
    // The old range would have given 200, 200 here.
    EXPECT_EQ(reading(), (gfx::Point{639, 479}));
    runtime().input.pointer.move_to({-5, -5});
    EXPECT_EQ(reading(), (gfx::Point{0, 0}));
}

class MouseDriverEgaTest : public MouseTest {
protected:
    // The size has to reach the base constructor, because SetUp opens the screen and resets the
    // driver before the test body runs.
    MouseDriverEgaTest() : MouseTest({640, 350}) {}
};

TEST_F(MouseDriverEgaTest, ResetTakesTheScreenThatIsOpen)
{
    // No reset is called here: the one in SetUp already took half of 640 x 350.
    EXPECT_EQ(runtime().input.pointer.position, (gfx::Point{320, 175}));
    runtime().input.pointer.move_to({700, 400});
    EXPECT_EQ(reading(), (gfx::Point{639, 349}));
}

TEST_F(MouseDriverTest, ResetWithoutAScreenTakesTheVgaScreen)
{
    // SetUp reset the driver while a screen existed, so the second reset must come after the
    // screen is gone.
    runtime().picture.screen.reset();
    call(0);
    EXPECT_EQ(runtime().input.pointer.position, (gfx::Point{320, 240}));
    runtime().input.pointer.move_to({1000, 1000});
    EXPECT_EQ(reading(), (gfx::Point{639, 479}));
}

TEST_F(MouseDriverTest, WithoutADriverEveryRequestLeavesTheRegistersAsTheyWere)
{
    runtime().settings.mouse = false;
    runtime().input.pointer.move_to({10, 20});
    auto generation = runtime().picture.overlay.generation;
    // Functions 0 to 9 are tried with a different value in each register, so that a swapped or
    // cleared register would be noticed.
    for (std::uint16_t function = 0; function <= 9; ++function) {
        SCOPED_TRACE(function);
        struct REGS in{function, 0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0, 0};
        struct REGS out{};
        int result = int86(0x33, &in, &out);
        // The return value of int86 is AX as it stands after the call, here still the function
        // number.
        EXPECT_EQ(result, function);
        EXPECT_EQ(out.AX, function);
        EXPECT_EQ(out.BX, 0x1111);
        EXPECT_EQ(out.CX, 0x2222);
        EXPECT_EQ(out.DX, 0x3333);
        EXPECT_EQ(out.SI, 0x4444);
        EXPECT_EQ(out.DI, 0x5555);
    }
    EXPECT_TRUE(trace_.lines().empty());
    EXPECT_EQ(runtime().input.pointer.position, (gfx::Point{10, 20}));
    EXPECT_EQ(runtime().picture.overlay.generation, generation);
}

TEST_F(MouseDriverTest, OtherInterruptsAndUnknownFunctionsDoNothing)
{
    struct Case {
        int interrupt;
        std::uint16_t function;
    };
    // The first five cases pair foreign interrupts, two of them the neighbours of 0x33, with
    // numbers that mean something to the mouse driver. The last three use 0x33 itself with numbers
    // it does not serve.
    for (Case c : {Case{0x10, 0}, Case{0x21, 1}, Case{0x16, 3}, Case{0x32, 0}, Case{0x34, 1},
                   Case{0x33, 10}, Case{0x33, 0x24}, Case{0x33, 0xFFFF}}) {
        SCOPED_TRACE(testing::Message() << "interrupt " << c.interrupt << " function " << c.function);
        struct REGS in{c.function, 1, 2, 3, 4, 5, 6, 7};
        struct REGS out{};
        struct SREGS seg{8, 9, 10, 11};
        EXPECT_EQ(int86x(c.interrupt, &in, &out, &seg), c.function);
        EXPECT_EQ(out.AX, c.function);
        EXPECT_EQ(out.BX, 1);
        EXPECT_EQ(out.CX, 2);
        EXPECT_EQ(out.DX, 3);
        EXPECT_EQ(seg.ES, 8);
    }
    EXPECT_TRUE(trace_.lines().empty());
    EXPECT_FALSE(runtime().picture.overlay.visible);
}

TEST_F(MouseDriverTest, MissingRegisterBlocksAreRefused)
{
    // AX is 0, the reset request. A return of 0 would equal AX as well, so the empty trace is what
    // shows that nothing was carried out.
    struct REGS r{0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(int86(0x33, nullptr, &r), 0);
    EXPECT_EQ(int86(0x33, &r, nullptr), 0);
    EXPECT_TRUE(trace_.lines().empty());
}

// The pointer is visible when the counter reaches 0, and a show does not raise it above that. So
// "ssh" runs -1, 0, 0, -1 and ends hidden, while "hhs" runs -1, -2, -3, -2 and stays hidden until
// two more shows.
TEST_F(MouseDriverTest, ShowAndHideKeepTheDriversOwnCounter)
{
    struct Case {
        const char* requests;  // s show, h hide, after a reset (counter -1)
        bool visible;
    };
    for (Case c : {Case{"", false}, Case{"s", true}, Case{"ss", true}, Case{"ssh", false},
                   Case{"hs", false}, Case{"hhs", false}, Case{"hss", true}, Case{"shs", true},
                   Case{"hhsss", true}}) {
        SCOPED_TRACE(c.requests);
        // The counter outlives a case, so each one starts with a reset that puts it back to -1.
        call(0);
        trace_.clear();
        long shows = 0, hides = 0;
        for (const char* p = c.requests; *p; ++p) {
            call(*p == 's' ? 1 : 2);
            ++(*p == 's' ? shows : hides);
        }
        EXPECT_EQ(runtime().picture.overlay.visible, c.visible);
        // Requests are traced even when they do not change what is seen, so the counts follow the
        // letters and not the visibility.
        EXPECT_EQ(trace_.count("mouse show"), shows);
        EXPECT_EQ(trace_.count("mouse hide"), hides);
    }
}

TEST_F(MouseDriverTest, ReadingHoldsThePositionWithinTheRanges)
{
    set_ranges(79, 560, 5, 420);
    struct Case {
        gfx::Point at, read;
    };
    // The cases take points inside, exactly on and one pixel beyond the limits, then far outside.
    // The axes are held separately: (-300, 900) becomes (79, 420).
    for (Case c : {Case{{300, 200}, {300, 200}}, Case{{79, 5}, {79, 5}}, Case{{560, 420}, {560, 420}},
                   Case{{78, 4}, {79, 5}}, Case{{561, 421}, {560, 420}}, Case{{0, 0}, {79, 5}},
                   Case{{-300, 900}, {79, 420}}, Case{{639, 100}, {560, 100}},
                   Case{{100, -1}, {100, 5}}}) {
        SCOPED_TRACE(testing::Message() << "pointer at " << c.at.x << "," << c.at.y);
        runtime().input.pointer.move_to(c.at);
        EXPECT_EQ(reading(), c.read);
        // Moving against an edge leaves the pointer at the edge, as a real mouse does.
        EXPECT_EQ(runtime().input.pointer.position, c.read);
    }
}

TEST_F(MouseDriverTest, ReadingReportsHeldButtonsAndClicksThatAreAlreadyOver)
{
    auto& pointer = runtime().input.pointer;
    EXPECT_EQ(call(3).BX, 0);
    // Press and release both happen before the next reading, so the button is up again when it is
    // asked for. The driver has to remember the click until one reading has delivered it.
    pointer.press(platform::left_button);
    pointer.release(platform::left_button);
    EXPECT_EQ(call(3).BX, 1) << "a click between readings";
    EXPECT_EQ(call(3).BX, 0) << "the click is reported once";
    pointer.press(platform::right_button);
    pointer.press(platform::middle_button);
    // The bits are 1 for left, 2 for right and 4 for middle, so right and middle together give 6.
    EXPECT_EQ(call(3).BX, 6);
    EXPECT_EQ(call(3).BX, 6) << "held buttons stay reported";
}

TEST_F(MouseDriverTest, ReadingAsksTheDisplayFirstAndFollowsItsPointer)
{
    test_support::FakeDisplay& d = test_support::install_fake_display();
    // The pointer moves only while the display is being served, so the reading can see x 700, held
    // to 639, only if it serves the display before it looks at the position.
    d.on_serve = [](InputRequest) { runtime().input.pointer.move_to({700, 100}); };
    // Shown first, so that the overlay's position is kept up to date by the reading. The show
    // itself does not serve the display, as the list below proves.
    call(1);

    EXPECT_EQ(reading(), (gfx::Point{639, 100}));
    EXPECT_EQ(d.served, std::vector<InputRequest>{InputRequest::mouse_reading});
    EXPECT_EQ(runtime().picture.overlay.position, (gfx::Point{639, 100}));

    // Press and release data serve the display too, but under another request kind than a position
    // reading.
    call(5, 0);
    call(6, 1);
    EXPECT_EQ(d.served, (std::vector<InputRequest>{InputRequest::mouse_reading, InputRequest::mouse_other,
                                                   InputRequest::mouse_other}));
}

// A reset and function 4 place the pointer: the display hears where (held
// within the ranges), so that the host's pointer can go there too. Readings
// and ranges do not place it.
TEST_F(MouseDriverTest, ResetAndMoveTellTheDisplayWhereThePointerWasPlaced)
{
    test_support::FakeDisplay& d = test_support::install_fake_display();
    call(0);
    // These ranges pull the pointer from (320, 240) to (100, 200), yet that is not reported as a
    // placement.
    set_ranges(10, 100, 20, 200);
    // The display must hear the held position, not the requested one: x 300 is cut to 100, y 50 is
    // within 20 to 200.
    call(4, 0, word(300), word(50));
    reading();
    EXPECT_EQ(d.placed, (std::vector<gfx::Point>{{320, 240}, {100, 50}}));
}

using MouseDriverDeathTest = MouseDriverTest;

TEST_F(MouseDriverDeathTest, AnEndRequestEndsTheProgramAtTheReading)
{
    test_support::FakeDisplay& d = test_support::install_fake_display();
    // The request appears while the display is being served, so the driver has to check for it
    // after serving and before it answers.
    d.on_serve = [](InputRequest) {
        runtime().input.end_request = platform::EndRequest{platform::ExitStatus::ended, ""};
    };
    // EXPECT_EXIT runs the call in a child process, so the end request set there does not reach
    // this process or the next check. The pattern demands an empty standard error.
    EXPECT_EXIT(call(3), testing::ExitedWithCode(69), "^$");
    EXPECT_EXIT(call(5), testing::ExitedWithCode(69), "^$");
}

TEST_F(MouseDriverTest, MoveIsHeldWithinTheRanges)
{
    set_ranges(10, 100, 20, 200);
    struct Case {
        int x, y;
        gfx::Point at;
    };
    // Position and reading are both compared, so the move itself must hold the pointer; the
    // reading would otherwise hide a missed limit.
    for (Case c : {Case{50, 60, {50, 60}}, Case{5, 300, {10, 200}}, Case{-40, -40, {10, 20}},
                   Case{101, 19, {100, 20}}}) {
        SCOPED_TRACE(testing::Message() << "move to " << c.x << "," << c.y);
        call(4, 0, word(c.x), word(c.y));
        EXPECT_EQ(runtime().input.pointer.position, c.at);
        EXPECT_EQ(reading(), c.at);
    }
}

TEST_F(MouseDriverTest, RangesAreSwappedWhenLowIsAboveHighAndHoldThePointerAtOnce)
{
    runtime().input.pointer.move_to({600, 10});
    // The limits become 100 to 400, and x drops from 600 to 400 without waiting for a reading.
    call(7, 0, 400, 100);
    EXPECT_EQ(runtime().input.pointer.position, (gfx::Point{400, 10}));
    call(8, 0, 300, 50);
    EXPECT_EQ(runtime().input.pointer.position, (gfx::Point{400, 50}));
    // The trace keeps the limits in the order in which they were given, before the swap.
    EXPECT_EQ(trace_.lines(), (std::vector<std::string>{"mouse xlimit 400 100", "mouse ylimit 300 50"}));

    runtime().input.pointer.move_to({0, 1000});
    EXPECT_EQ(reading(), (gfx::Point{100, 300}));
}

TEST_F(MouseDriverTest, RangesAndPositionsAreSignedWords)
{
    set_ranges(-20, 20, -30, -10);
    EXPECT_EQ(trace_.lines(), (std::vector<std::string>{"mouse xlimit -20 20", "mouse ylimit -30 -10"}));
    // Treated as unsigned, -20 would be 65516 and lie above 20, the limits would be swapped, and
    // the position would come out wrong.
    runtime().input.pointer.move_to({-100, 0});
    EXPECT_EQ(reading(), (gfx::Point{-20, -10}));
}

// Counts and last positions are kept per button, and separately for presses and releases. The
// pointer moves between events so that each reported position can be traced to one of them.
TEST_F(MouseDriverTest, PressAndReleaseDataCountSinceTheLastCall)
{
    auto& pointer = runtime().input.pointer;
    pointer.move_to({30, 40});
    pointer.press(platform::left_button);
    pointer.release(platform::left_button);
    pointer.move_to({50, 60});
    pointer.press(platform::left_button);
    pointer.move_to({70, 80});
    pointer.press(platform::right_button);

    struct REGS left = call(5, 0);
    // AX holds the buttons down at the time of the call, 1 for left plus 2 for right, whichever
    // button was asked about.
    EXPECT_EQ(left.AX, 3) << "both buttons are down now";
    EXPECT_EQ(left.BX, 2);
    EXPECT_EQ(left.CX, 50);
    EXPECT_EQ(left.DX, 60);
    struct REGS again = call(5, 0);
    EXPECT_EQ(again.BX, 0) << "the count starts again after each call";
    EXPECT_EQ(again.CX, 50) << "the last press stays where it was";

    struct REGS right = call(5, 1);
    EXPECT_EQ(right.BX, 1);
    EXPECT_EQ(right.CX, 70);
    EXPECT_EQ(right.DX, 80);

    // The left button was released once, at (30, 40), before its second press, so asking for
    // releases is not affected by the press count taken above.
    struct REGS released = call(6, 0);
    EXPECT_EQ(released.BX, 1);
    EXPECT_EQ(released.CX, 30);
    EXPECT_EQ(released.DX, 40);
    EXPECT_EQ(call(6, 2).BX, 0) << "the middle button was never released";
    // The readings of function 3 are not taken by functions 5 and 6.
    EXPECT_EQ(call(3).BX, 3);
}

// The press is recorded at (5, 5) before the ranges exist, so holding positions only at the moment
// of the press would report a point outside them.
TEST_F(MouseDriverTest, PressPositionsAreHeldWithinTheRanges)
{
    runtime().input.pointer.move_to({5, 5});
    runtime().input.pointer.press(platform::left_button);
    set_ranges(100, 200, 100, 200);
    struct REGS r = call(5, 0);
    EXPECT_EQ(r.CX, 100);
    EXPECT_EQ(r.DX, 100);
}

TEST_F(MouseDriverTest, PressDataForAnUnknownButtonIsEmpty)
{
    runtime().input.pointer.move_to({30, 40});
    runtime().input.pointer.press(platform::left_button);
    // 3 is the first number past the three buttons. CX and DX give (30, 40), which is both the
    // pointer's position and that of the left press, so the test does not tell the two apart.
    for (std::uint16_t button : {std::uint16_t{3}, std::uint16_t{7}, std::uint16_t{0xFFFF}}) {
        SCOPED_TRACE(button);
        struct REGS r = call(5, button);
        EXPECT_EQ(r.AX, 1);
        EXPECT_EQ(r.BX, 0);
        EXPECT_EQ(r.CX, 30);
        EXPECT_EQ(r.DX, 40);
    }
    EXPECT_EQ(call(5, 0).BX, 1) << "the left button's count is untouched";
}

// 32 words: screen mask rows then cursor mask rows.
const std::uint16_t test_image[32] = {
    0x0000, 0x0001, 0x0002, 0x0003, 0x0004, 0x0005, 0x0006, 0x0007,
    0x0008, 0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x000E, 0x000F,
    0x8000, 0x8001, 0x8002, 0x8003, 0x8004, 0x8005, 0x8006, 0x8007,
    0x8008, 0x8009, 0x800A, 0x800B, 0x800C, 0x800D, 0x800E, 0x800F,
};

// The hot spot travels in BX and CX, the image's offset in DX and its segment in ES. Only int86x
// passes segment registers, so int86 would not do here.
struct REGS set_shape(int hotx, int hoty, std::uint16_t es, std::uint16_t dx)
{
    struct REGS r{9, word(hotx), word(hoty), dx, 0, 0, 0, 0};
    struct SREGS s{es, 0, 0, 0};
    int86x(0x33, &r, &r, &s);
    return r;
}

TEST_F(MouseDriverTest, ShapeComesThroughItsFarAddress)
{
    std::uint16_t seg = far_register(test_image, sizeof test_image);
    // Segment 0 names no block and the driver would ignore the shape, so going on would only
    // produce misleading failures.
    ASSERT_NE(seg, 0);
    set_shape(-3, 12, seg, FP_OFF(test_image));

    const auto& shape = runtime().picture.overlay.shape;
    EXPECT_EQ(shape.hot_spot, (gfx::Point{-3, 12}));
    for (int row = 0; row < 16; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(shape.screen_mask[row], test_image[row]);
        EXPECT_EQ(shape.cursor_mask[row], test_image[16 + row]);
    }
    EXPECT_EQ(trace_.lines(), std::vector<std::string>{"mouse shape -3 12"});
}

TEST_F(MouseDriverTest, ShapeFromAnAddressThatNamesNoWholeImageIsIgnored)
{
    // One word short of the 32 that two masks of 16 rows need. Both blocks are static because they
    // are reached later through their registered segment.
    static const std::uint16_t short_block[31] = {};
    std::uint16_t seg = far_register(test_image, sizeof test_image);
    std::uint16_t short_seg = far_register(short_block, sizeof short_block);
    // A copy, not a reference, or the comparison would look at the same object twice.
    const platform::PointerShape before = runtime().picture.overlay.shape;
    struct Case {
        const char* what;
        std::uint16_t es, dx;
    };
    for (Case c : {Case{"segment 0", 0, 0}, Case{"an unregistered segment", 4000, 0},
                   Case{"an offset past the image", seg, 2}, Case{"a block of 31 words", short_seg, 0}}) {
        SCOPED_TRACE(c.what);
        set_shape(5, 5, c.es, c.dx);
        EXPECT_EQ(runtime().picture.overlay.shape, before);
    }
    // int86 carries no segment registers.
    struct REGS r{9, 5, 5, FP_OFF(test_image), 0, 0, 0, 0};
    // This repeats a request with a valid offset and lacks only the segment, so the shape must
    // stay as it was.
    int86(0x33, &r, &r);
    EXPECT_EQ(runtime().picture.overlay.shape, before);
}

TEST_F(MouseDriverTest, OverlayGenerationGrowsOnlyOnChangesThatShow)
{
    auto& overlay = runtime().picture.overlay;
    std::uint16_t seg = far_register(test_image, sizeof test_image);
    auto generation = overlay.generation;
    // Compares with the last value seen and then takes the new one as the baseline, so each call
    // covers just the steps since the previous call.
    auto grew = [&] {
        bool g = overlay.generation != generation;
        generation = overlay.generation;
        return g;
    };

    call(4, 0, 100, 100);
    EXPECT_FALSE(grew()) << "moving a hidden pointer";
    call(1);
    EXPECT_TRUE(grew()) << "show";
    EXPECT_TRUE(overlay.visible);
    EXPECT_EQ(overlay.position, (gfx::Point{100, 100}));
    reading();
    EXPECT_FALSE(grew()) << "a reading that found nothing new";
    runtime().input.pointer.move_to({120, 130});
    reading();
    EXPECT_TRUE(grew()) << "a reading after the host moved the pointer";
    EXPECT_EQ(overlay.position, (gfx::Point{120, 130}));
    call(4, 0, 10, 10);
    EXPECT_TRUE(grew()) << "move";
    set_shape(0, 0, seg, FP_OFF(test_image));
    EXPECT_TRUE(grew()) << "shape";
    call(2);
    EXPECT_TRUE(grew()) << "hide";
    EXPECT_FALSE(overlay.visible);
    // The shape is stored at once, though the generation stays put because nothing visible
    // changed. The next show makes it appear, which the last check confirms by its hot spot.
    set_shape(1, 1, seg, FP_OFF(test_image));
    EXPECT_FALSE(grew()) << "a new shape while hidden";
    call(1);
    EXPECT_TRUE(grew()) << "show again";
    EXPECT_EQ(overlay.shape.hot_spot, (gfx::Point{1, 1}));
}

TEST_F(MouseDriverTest, ThePointerIsNeverDrawnIntoTheScreen)
{
    const auto& screen = *runtime().picture.screen;
    // A copy of the pixels taken before the pointer is shown and moved.
    auto before = screen.pixels();
    auto generation = screen.generation();
    call(1);
    call(4, 0, 320, 240);
    reading();
    EXPECT_EQ(screen.pixels(), before);
    // Equal pixels alone would miss a pointer that was drawn and then restored; the generation
    // would have grown.
    EXPECT_EQ(screen.generation(), generation);
}

}  // namespace
