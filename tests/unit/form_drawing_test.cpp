// The entry edit form's pixels at 640 x 480 and 640 x 350: the box, its
// labels, note and values at their fixed places, the fifth line, the value
// area that a redraw erases, and the cursor in both styles.
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "editor_fixture.h"

namespace {

using editor_test::EditorTest;
using gfx::Point;
using gfx::Rect;
using menu_screen_test::pixel;
using platform::runtime;

using Pixels = std::vector<std::uint8_t>;

class FormDrawing : public EditorTest, public testing::WithParamInterface<const char*> {
protected:
    FormDrawing() : EditorTest(GetParam()) {}

    static Pixels screen_now() { return runtime().picture.screen->pixels(); }
    static int width() { return runtime().picture.screen->size().width; }
    static int at(const Pixels& p, Point q) { return p[static_cast<std::size_t>(q.y * width() + q.x)]; }

    // The pixels that these texts cover, drawn in the form's text style at
    // their points on a cleared screen (the screen is left cleared).
    static std::vector<Point> ink_of(const std::vector<std::pair<Point, const char*>>& texts)
    {
        clearviewport();
        settextstyle(0, 0, 1);
        settextjustify(0, 0);
        for (const auto& [point, text] : texts)
            outtextxy(point.x, point.y, text);
        std::vector<Point> ink;
        const Pixels shot = screen_now();
        for (int y = 0; y < runtime().picture.screen->size().height; ++y)
            for (int x = 0; x < width(); ++x)
                if (at(shot, {x, y}) == COLORFG)
                    ink.push_back({x, y});
        return ink;
    }

    // Reports the first few pixels that differ.
    static void expect_same(const Pixels& got, const Pixels& expected, const char* what)
    {
        int wrong = 0;
        for (std::size_t i = 0; i < got.size(); ++i)
            if (got[i] != expected[i] && ++wrong <= 5)
                ADD_FAILURE() << what << ": pixel " << static_cast<int>(i) % width() << ","
                              << static_cast<int>(i) / width() << " is " << int{got[i]} << ", expected "
                              << int{expected[i]};
        EXPECT_EQ(wrong, 0) << what;
    }
};

INSTANTIATE_TEST_SUITE_P(Screens, FormDrawing, testing::Values("vga", "ega"),
                         [](const testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

void frame(gfx::Screen& s, Rect r, int colour)
{
    s.fill({r.left, r.top, r.right, r.top}, colour);
    s.fill({r.left, r.bottom, r.right, r.bottom}, colour);
    s.fill({r.left, r.top, r.left, r.bottom}, colour);
    s.fill({r.right, r.top, r.right, r.bottom}, colour);
}

void set_entry(BOXTYPE& box)
{
    std::strcpy(box.WAIT, "y");
    std::strcpy(box.PARAMETER, "y");
    std::strcpy(box.TEXT, "Lg");
    std::strcpy(box.PATH, "/pq/jy");
    std::strcpy(box.CMND, "ls -l");
}

// Over the menu: the shadow, the face, two frames, the four labels, the note
// and four values; the fifth line empty; the cursor gone after F10.
TEST_P(FormDrawing, FormIsTheBoxWithLabelsNoteAndValues)
{
    set_entry(BOXES[7]);
    const Pixels menu = screen_now();
    press("{f10}");
    EDIT(&BOXES[7]);
    const Pixels drawn = screen_now();

    gfx::Screen expected{runtime().picture.screen->size()};
    for (int y = 0; y < expected.size().height; ++y)
        for (int x = 0; x < width(); ++x)
            expected.set({x, y}, at(menu, {x, y}));
    expected.fill({23, 43, 515, 105}, 8);
    expected.fill({16, 36, 504, 94}, COLORFL);
    frame(expected, {16, 36, 504, 94}, COLORFG);
    frame(expected, {14, 34, 506, 96}, COLORFG);
    for (Point p : ink_of({{{20, 50}, "Title: "},
                           {{20, 60}, "Path:  "},
                           {{20, 70}, "File:  "},
                           {{20, 80}, "Wait:  "},
                           {{100, 80}, "(wait for response before return to menu)"},
                           {{76, 50}, "Lg"},
                           {{76, 60}, "/pq/jy"},
                           {{76, 70}, "ls -l"},
                           {{76, 80}, "y"}}))
        expected.set(p, COLORFG);
    expect_same(drawn, expected.pixels(), "the form");
}

// The fifth line's value is drawn at (76, 90) by its first key other than
// Enter, Ctrl-C, Up, Down and F10; until then the line is the bare face.
struct FifthLineCase {
    const char* keys;
    const char* shown;  // nullptr: nothing
};

TEST_P(FormDrawing, FifthLineIsEmptyUntilItsFirstKey)
{
    const FifthLineCase cases[] = {
        {"{f10}", nullptr},
        {"{up}{f10}", nullptr},
        {"{up}{up}{down}{enter}{up}{ctrl-c}{f10}", nullptr},
        {"{up}x{f10}", "y"},
        {"{up}n{f10}", "n"},
        {"{up}{f1}{f10}", "y"},
    };
    const Rect fifth_line{16, 81, 504, 93};  // the face below the Wait line's text
    for (const FifthLineCase& c : cases) {
        SCOPED_TRACE(c.keys);
        set_entry(BOXES[7]);
        PAINTSCREEN();
        press(c.keys);
        EDIT(&BOXES[7]);
        const Pixels drawn = screen_now();
        std::vector<Point> value = c.shown ? ink_of({{{76, 90}, c.shown}}) : std::vector<Point>{};
        for (int y = fifth_line.top; y <= fifth_line.bottom; ++y)
            for (int x = fifth_line.left + 1; x < fifth_line.right; ++x) {
                bool ink = std::find(value.begin(), value.end(), Point{x, y}) != value.end();
                ASSERT_EQ(at(drawn, {x, y}), ink ? COLORFG : COLORFL) << "pixel " << x << "," << y;
            }
    }
}

// UPDATEBOX erases LEN + 1 character cells and one pixel column, from 10
// pixels above the line's text bottom down to it, and draws the text there.
struct AreaCase {
    int item, len;
};

TEST_P(FormDrawing, ValueRedrawErasesItsAreaOnly)
{
    for (AreaCase c : {AreaCase{0, 8}, AreaCase{1, 50}, AreaCase{2, 13}, AreaCase{4, 2}}) {
        SCOPED_TRACE("line " + std::to_string(c.item) + ", LEN " + std::to_string(c.len));
        setfillstyle(1, 4);
        bar(0, 0, 639, 120);
        setfillstyle(1, COLORFL);
        settextjustify(0, 0);
        settextstyle(0, 0, 1);
        UPDATEBOX(c.item, "Ag", c.len);
        const Pixels drawn = screen_now();
        const Rect area{76, 10 * c.item + 40, 8 * c.len + 84, 10 * c.item + 50};
        const std::vector<Point> text = ink_of({{{76, 10 * c.item + 50}, "Ag"}});
        for (int y = 0; y <= 120; ++y)
            for (int x = 0; x < width(); ++x) {
                const bool ink = std::find(text.begin(), text.end(), Point{x, y}) != text.end();
                const int expected = !area.contains({x, y}) ? 4 : ink ? COLORFG : COLORFL;
                ASSERT_EQ(at(drawn, {x, y}), expected) << "pixel " << x << "," << y;
            }
    }
}

// The cursor is an exclusive-or underline 3 pixels thick across the
// character cell at CURSR (9 pixels from x = 76 + 8 CURSR), centred on the
// row one above the line's text bottom: solid in overtype, dotted in insert
// mode; drawn again, it is gone without a trace.
struct CursorCase {
    int item, cursor, insert;
    std::vector<int> columns;  // offsets from the cell's left edge
};

TEST_P(FormDrawing, CursorIsASolidOrDottedUnderlineAndGoesWithoutATrace)
{
    set_entry(BOXES[7]);
    settextjustify(0, 0);
    settextstyle(0, 0, 1);
    DRAWBOX(&BOXES[7]);
    const std::vector<int> solid{0, 1, 2, 3, 4, 5, 6, 7, 8}, dotted{0, 1, 4, 5, 8};
    for (const CursorCase& c : {CursorCase{0, 0, 0, solid}, CursorCase{0, 1, 1, dotted},
                                CursorCase{1, 50, 0, solid}, CursorCase{2, 14, 1, dotted},
                                CursorCase{3, 0, 0, solid}, CursorCase{4, 0, 0, solid}}) {
        SCOPED_TRACE("line " + std::to_string(c.item) + ", position " + std::to_string(c.cursor) +
                     (c.insert ? ", insert" : ", overtype"));
        ITEM = c.item;
        CURSR = c.cursor;
        INSERT = c.insert;
        const Pixels before = screen_now();
        DRAWCURSOR();
        const Pixels shown = screen_now();
        Pixels expected = before;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx : c.columns) {
                const Point p{76 + 8 * c.cursor + dx, 10 * c.item + 49 + dy};
                expected[static_cast<std::size_t>(p.y * width() + p.x)] ^= static_cast<std::uint8_t>(COLORFG);
            }
        expect_same(shown, expected, "the cursor shown");
        DRAWCURSOR();
        expect_same(screen_now(), before, "the cursor removed");
    }
}

}  // namespace
