// Kiosk use through the input services, as the menu's poll loop calls them:
// the keys that are dropped, refused or routed to the pointer, Enter's click
// as the readings see it, and a press on the blank screen.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/interrupts.h"
#include "platform/dos/runtime.h"
#include "platform/input/dos_keys.h"
#include "tests/support/fresh_runtime.h"
#include "trace_fixture.h"

namespace platform {
namespace {

namespace key = dos_key;

// Equality covers position and buttons together, so one EXPECT_EQ can check both, and PrintTo lets
// gtest show a failed reading in words.
struct Reading {
    gfx::Point at;
    unsigned buttons;
    friend bool operator==(const Reading&, const Reading&) = default;
    friend void PrintTo(const Reading& r, std::ostream* os)
    {
        *os << "(" << r.at.x << ", " << r.at.y << ") buttons " << r.buttons;
    }
};

// A 640 x 480 screen with the menu's pointer ranges (x 79..560, y 5..420),
// no display, kiosk use.
class Kiosk : public testing::Test {
protected:
    Kiosk() { start(vga_screen, {79, 5, 560, 420}); }

    // Replaces whatever screen and pointer range were set before, so a test may call it again for
    // another screen, as the EGA test does after the constructor has set up the VGA one.
    void start(gfx::Size screen, gfx::Rect range)
    {
        runtime().settings.kiosk = true;
        runtime().picture.screen = std::make_unique<gfx::Screen>(screen);
        runtime().mouse.range = range;
    }
    static KeyQueue& keys() { return runtime().input.keys; }
    static PointerInput& pointer() { return runtime().input.pointer; }
    // Copies the waiting codes and takes none of them out; an extended key shows up as two
    // entries, 0 and then its scan code.
    static std::vector<int> queued() { return {keys().codes.begin(), keys().codes.end()}; }

    // Driver function 3.
    static Reading read_mouse()
    {
        // The same REGS serves as input and output: AX goes in as 3, and position and buttons come
        // back in CX, DX and BX. The casts read the 16-bit coordinates as signed.
        REGS r{};
        r.AX = 3;
        int86(0x33, &r, &r);
        return {{static_cast<std::int16_t>(r.CX), static_cast<std::int16_t>(r.DX)}, r.BX};
    }
    // One pass of the menu's poll loop: a reading, then a key test.
    static Reading poll(bool* key = nullptr)
    {
        // The order matters. A key test that follows a reading counts as the menu's, while one
        // with no reading since the last key test counts as a wait for keys alone, where a press
        // becomes a key. Tests that call kbhit() by itself rely on this difference.
        Reading r = read_mouse();
        bool waiting = kbhit() != 0;
        if (key)
            *key = waiting;
        return r;
    }

    // Both members are built before the constructor's body runs, so start() already writes into
    // the fresh runtime.
    test_support::FreshRuntime fresh_;
    trace_test::TraceCapture trace_;
};

struct ArrowCase {
    const char* name;
    gfx::Point from;
    int scan;
    gfx::Point to;
    friend void PrintTo(const ArrowCase& c, std::ostream* os) { *os << c.name; }
};

class Arrow : public Kiosk, public testing::WithParamInterface<ArrowCase> {};

// Cells are 79 x 59; the grid's columns 1..6 and rows 2..6 have their
// centres at x 118 + 79 n and y 147 + 59 n.
TEST_P(Arrow, MovesThePointerToTheCentreOfTheNextCellThatWay)
{
    const ArrowCase& c = GetParam();
    pointer().move_to(c.from);
    poll();
    keys().push_extended(c.scan);
    // Starts as true so that the check below can only pass if the poll itself found no key
    // waiting.
    bool key = true;
    poll(&key);
    EXPECT_FALSE(key) << "the arrow is no key for the program";
    EXPECT_TRUE(keys().empty());
    EXPECT_EQ(poll().at, c.to);
}

// The cell under the pointer is found first, then its neighbour's centre. From (236, 178), x lies
// in 158..236 and y in 177..235, the cell centred at (197, 206), so Down gives (197, 265). At the
// grid's border the pointer stays in its cell but still goes to the centre: (100, 300) with Left
// gives (118, 324). The grid ends before x 553 and y 413, so those values are the first ones
// outside it.
INSTANTIATE_TEST_SUITE_P(
    Places, Arrow,
    testing::Values(ArrowCase{"RightFromACentre", {197, 206}, key::right, {276, 206}},
                    ArrowCase{"LeftFromACentre", {197, 206}, key::left, {118, 206}},
                    ArrowCase{"UpFromOffCentre", {160, 230}, key::up, {197, 147}},
                    ArrowCase{"DownFromOffCentre", {236, 178}, key::down, {197, 265}},
                    ArrowCase{"OnTheGridsLeftEdgeLine", {79, 150}, key::right, {197, 147}},
                    ArrowCase{"OnTheGridsTopEdgeLine", {300, 118}, key::down, {276, 206}},
                    ArrowCase{"RightAtTheRightColumn", {520, 150}, key::right, {513, 147}},
                    ArrowCase{"LeftAtTheLeftColumn", {100, 300}, key::left, {118, 324}},
                    ArrowCase{"UpAtTheTopRow", {300, 140}, key::up, {276, 147}},
                    ArrowCase{"DownAtTheBottomRow", {300, 400}, key::down, {276, 383}},
                    // From outside the grid: the nearest cell that way, or the centre cell.
                    ArrowCase{"DownFromTheTitleBar", {300, 30}, key::down, {276, 147}},
                    ArrowCase{"DownFromBetweenTitleAndGrid", {300, 100}, key::down, {276, 147}},
                    ArrowCase{"LeftFromTheStripRightOfTheGrid", {553, 150}, key::left, {513, 147}},
                    ArrowCase{"UpFromTheStripBelowTheGrid", {300, 413}, key::up, {276, 383}},
                    ArrowCase{"LeftFromTheCornerBelowAndRight", {555, 415}, key::left, {513, 383}},
                    ArrowCase{"UpFromTheTitleBarGoesToTheCentreCell", {300, 30}, key::up, {355, 265}},
                    ArrowCase{"RightFromTheTitleBarGoesToTheCentreCell", {300, 30}, key::right, {355, 265}},
                    ArrowCase{"RightFromTheStripRightGoesToTheCentreCell", {553, 150}, key::right, {355, 265}}),
    test_support::CaseName());

TEST_F(Kiosk, TheCellsCentreIsHeldWithinTheDriversRanges)
{
    // The range now ends at y 180, above the next row's centre. Down from (197, 150) aims at (197,
    // 206), and y is cut to 180.
    runtime().mouse.range = {79, 5, 560, 180};
    pointer().move_to({197, 150});
    keys().push_extended(key::down);
    poll();
    EXPECT_EQ(poll().at, (gfx::Point{197, 180}));
}

TEST_F(Kiosk, CellsFollowTheScreensDivisionOnAnEgaScreen)
{
    // 640 x 350: cells 79 x 43, the grid's rows from y 86.
    start(ega_screen, {79, 5, 560, 306});
    // y 100 lies in the row from 86 to 128, whose centre is 107; one cell of 43 further down is
    // 150.
    pointer().move_to({118, 100});
    keys().push_extended(key::down);
    poll();
    EXPECT_EQ(poll().at, (gfx::Point{118, 150}));
}

TEST_F(Kiosk, EscIsDroppedAndInsertAndF2SoundTheErrorTone)
{
    pointer().move_to({197, 206});
    // Queues Esc, Insert, Esc, F2. The single poll below has to clear all four, with one tone for
    // each refused key and none for Esc.
    for (int scan : {key::insert, key::function_key(2)}) {
        keys().push_ordinary(key::esc);
        keys().push_extended(scan);
    }
    bool key = true;
    poll(&key);
    EXPECT_FALSE(key);
    EXPECT_TRUE(keys().empty());
    EXPECT_EQ(trace_.text(), "tone 80\ndelay 300\ntone off\ntone 80\ndelay 300\ntone off\n");
    EXPECT_EQ(poll().at, (gfx::Point{197, 206})) << "the pointer stays";
}

TEST_F(Kiosk, OtherKeysReachTheProgramInOrder)
{
    pointer().move_to({197, 206});
    // Routing works from the head of the queue and stops at the first key meant for the program.
    // The first Right is used up, but the one behind F1 and R stays queued until the program has
    // read those two.
    keys().push_extended(key::right);
    keys().push_extended(key::function_key(1));
    keys().push_ordinary('R');  // the code of Insert's scan code, but an ordinary key
    keys().push_extended(key::right);
    bool key = false;
    EXPECT_EQ(poll(&key).at, (gfx::Point{276, 206})) << "the first Right moves the pointer at once";
    EXPECT_TRUE(key);
    EXPECT_EQ(queued(), (std::vector<int>{0, key::function_key(1), 'R', 0, key::right}));
    EXPECT_EQ(getch(), 0);
    EXPECT_EQ(getch(), key::function_key(1));
    EXPECT_EQ(getch(), 'R');
    // With F1 and R read, Right is at the head again, and this poll's reading already shows the
    // move from x 276 to 355.
    EXPECT_EQ(poll(&key).at, (gfx::Point{355, 206})) << "the second one after them";
    EXPECT_FALSE(key);
}

TEST_F(Kiosk, EnterClicksAtThePointerAndHoldsTheKeysBehindItUntilTheClickIsOver)
{
    pointer().move_to({200, 200});
    // This reading makes the next kbhit() a key test of the menu's loop. Without it, that call
    // would count as a wait for keys alone.
    read_mouse();
    keys().push_ordinary(key::enter);
    keys().push_extended(key::right);
    keys().push_ordinary('x');
    // Enter at a key test: the press is made there, and read by the next reading.
    EXPECT_EQ(kbhit(), 0) << "the keys wait for the click";
    bool key = true;
    // The press has been read but its release has not, so the key test in this poll still holds
    // back Right and x.
    EXPECT_EQ(poll(&key), (Reading{{200, 200}, left_button}));
    EXPECT_FALSE(key);
    // The release loop's reading sees the release where the press was.
    EXPECT_EQ(read_mouse(), (Reading{{200, 200}, 0}));
    // The click is over, so Right is routed: (200, 200) lies in the cell centred at (197, 206),
    // and the next centre is (276, 206). That leaves x at the head for the key test.
    EXPECT_EQ(poll(&key), (Reading{{276, 206}, 0})) << "then Right moves the pointer";
    EXPECT_TRUE(key);
    EXPECT_EQ(getch(), 'x');
    // Enter at a reading: that reading sees the press.
    keys().push_ordinary(key::enter);
    EXPECT_EQ(poll(&key), (Reading{{276, 206}, left_button}));
    EXPECT_FALSE(key);
    EXPECT_EQ(read_mouse(), (Reading{{276, 206}, 0}));
    EXPECT_TRUE(keys().empty());
}

TEST_F(Kiosk, EnterOutsideTheGridDoesNothing)
{
    // y 30 is above the grid's first row, which starts at 118. Enter is still taken from the
    // queue, so the program does not get it either.
    pointer().move_to({300, 30});
    keys().push_ordinary(key::enter);
    bool key = true;
    poll(&key);
    EXPECT_FALSE(key);
    EXPECT_TRUE(keys().empty());
    EXPECT_EQ(poll(), (Reading{{300, 30}, 0}));
}

TEST_F(Kiosk, APressWhileOnlyKeysAreTestedIsAKeyAndChoosesNothing)
{
    pointer().move_to({200, 200});
    poll();
    // The blank screen tests the keyboard alone.
    EXPECT_EQ(kbhit(), 0);
    pointer().press(right_button);
    EXPECT_NE(kbhit(), 0);
    EXPECT_EQ(getch(), ' ');
    EXPECT_EQ(kbhit(), 0) << "one key for one press";
    bool key = true;
    // The press was already handed over as a blank, so readings hide the button until it has been
    // released; otherwise the press that ended the wait would also choose something in the menu.
    EXPECT_EQ(poll(&key), (Reading{{200, 200}, 0})) << "held, but not seen";
    EXPECT_FALSE(key);
    pointer().release(right_button);
    EXPECT_EQ(poll(), (Reading{{200, 200}, 0}));
    pointer().press(right_button);
    EXPECT_EQ(poll(), (Reading{{200, 200}, right_button})) << "the next press is seen";
}

TEST_F(Kiosk, APressAndAKeyOnTheBlankScreenAreOneKey)
{
    // No reading comes before kbhit() here, so the click belongs to a wait for keys. As a key is
    // already queued, no blank is added for the click.
    pointer().press(left_button);
    pointer().release(left_button);
    keys().push_ordinary('a');
    kbhit();
    EXPECT_EQ(queued(), (std::vector<int>{'a'}));
    EXPECT_EQ(poll().buttons, 0u) << "the click was the blank screen's";
}

TEST_F(Kiosk, APressDuringTheMenusPollsIsSeenAsAlways)
{
    // The poll takes its reading before its key test, so the press reaches the reading as a button
    // and is not turned into a key.
    pointer().press(left_button);
    EXPECT_EQ(poll().buttons, left_button);
    EXPECT_TRUE(keys().empty());
}

TEST_F(Kiosk, EnterUnderWayWhenOnlyKeysAreTestedEndsThatWait)
{
    pointer().move_to({200, 200});
    read_mouse();
    keys().push_ordinary(key::enter);
    // The first key test after a reading takes Enter from the queue and makes the press, so no key
    // is waiting yet.
    EXPECT_EQ(kbhit(), 0);
    // The blank screen starts before a reading has seen the press.
    EXPECT_NE(kbhit(), 0);
    // The second key test in a row gives Enter back as a key in place of the click, so the wait
    // ends and the later reading finds no button down.
    EXPECT_EQ(getch(), key::enter);
    EXPECT_EQ(poll(), (Reading{{200, 200}, 0})) << "the click is given up";
}

// Routing needs both kiosk use and an open graphics screen; each case takes away one of the two.
struct UnroutedCase {
    const char* name;
    bool kiosk;
    bool graphics;
    friend void PrintTo(const UnroutedCase& c, std::ostream* os) { *os << c.name; }
};

class Unrouted : public Kiosk, public testing::WithParamInterface<UnroutedCase> {};

TEST_P(Unrouted, KeysAndPressesAreTheProgramsAsTheyCome)
{
    runtime().settings.kiosk = GetParam().kiosk;
    if (!GetParam().graphics)
        runtime().picture.screen.reset();
    // Holds the keys that kiosk use would drop, refuse or route, written as raw codes with 0
    // before each scan code. The queue must come out of the poll unchanged.
    const std::vector<int> all = {key::esc, 0, key::insert, 0, key::function_key(2), 0, key::right, key::enter};
    keys().codes.assign(all.begin(), all.end());
    pointer().move_to({200, 200});
    bool key = false;
    poll(&key);
    EXPECT_TRUE(key);
    EXPECT_EQ(queued(), all);
    EXPECT_EQ(trace_.text(), "");
    // Emptied so that a nonzero kbhit() below could only come from the press.
    keys() = {};
    pointer().press(left_button);
    // This key test follows the poll's own with no reading between them, the order in which kiosk
    // use would turn the press into a blank.
    EXPECT_EQ(kbhit(), 0) << "a press is no key";
    EXPECT_EQ(read_mouse().buttons, left_button);
}

INSTANTIATE_TEST_SUITE_P(Uses, Unrouted,
                         testing::Values(UnroutedCase{"OutsideKioskUse", false, true},
                                         UnroutedCase{"WhileGraphicsIsClosed", true, false}),
                         test_support::CaseName());

// Outside kiosk use, a data file opened for reading only: Insert and F2 at
// the menu's polls are refused as in kiosk use, every other key is the
// program's, and the editors (which read keys only) see every key.
class ReadOnlyMenu : public Kiosk {
protected:
    // The base constructor has already switched kiosk use on, so it is switched off again here.
    ReadOnlyMenu()
    {
        runtime().settings.kiosk = false;
        runtime().kiosk.menu_read_only = true;
    }
};

TEST_F(ReadOnlyMenu, InsertAndF2SoundTheErrorToneAndOtherKeysReachTheProgram)
{
    pointer().move_to({200, 200});
    const std::vector<int> all = {0, key::insert, 0, key::function_key(2), key::esc, 0, key::right,
                                  key::enter, 0, key::insert};
    keys().codes.assign(all.begin(), all.end());
    bool key = false;
    poll(&key);
    EXPECT_TRUE(key);
    EXPECT_EQ(trace_.text(), "tone 80\ndelay 300\ntone off\ntone 80\ndelay 300\ntone off\n");
    EXPECT_EQ(queued(), (std::vector<int>{key::esc, 0, key::right, key::enter, 0, key::insert}))
        << "only those at the head of the queue, as the poll loop reads them one by one";
    EXPECT_EQ(getch(), key::esc);
    // Esc has been read, so the arrow is now at the head of the queue, where kiosk use would route
    // it; here it stays for the getch() calls below.
    EXPECT_EQ(poll().at, (gfx::Point{200, 200})) << "an arrow moves nothing";
    EXPECT_EQ(getch(), 0);
    EXPECT_EQ(getch(), key::right);
    EXPECT_EQ(getch(), key::enter);
    // Reading Enter has brought the last Insert to the head, and this poll's refusal of it is what
    // leaves the queue empty.
    EXPECT_EQ(poll().buttons, 0u) << "Enter clicks nothing";
    EXPECT_TRUE(keys().empty()) << "the last Insert refused too";
}

TEST_F(ReadOnlyMenu, KeysReadAloneAreTheProgramsAsTheyCome)
{
    // No reading is taken in this test, so Insert passes through as its two codes, without a tone,
    // although the menu is read-only.
    keys().push_extended(key::insert);
    EXPECT_NE(kbhit(), 0) << "the blank screen's key test";
    EXPECT_EQ(getch(), 0);
    EXPECT_EQ(getch(), key::insert);
    EXPECT_EQ(trace_.text(), "");
}

TEST(KioskUse, IsTheSetting)
{
    // Uses a runtime of its own instead of the Kiosk fixture, which would already have set kiosk
    // use before the default could be checked.
    test_support::FreshRuntime fresh;
    EXPECT_FALSE(kiosk_use());
    runtime().settings.kiosk = true;
    EXPECT_TRUE(kiosk_use());
}

}  // namespace
}  // namespace platform
