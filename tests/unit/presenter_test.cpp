// The presenter: which rows of the picture it converts and sends, against a
// frame target that records them.
#include "platform/window/presenter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

// Narrower than the pointer but tall enough for two pointer positions whose 16 rows do not touch,
// which gives two separate runs.
constexpr gfx::Size small{8, 40};

// Kept outside the target, since the presenter owns the target and the tests still have to read
// and clear the record.
struct Recorded {
    std::vector<std::pair<int, int>> converted;  // the runs of picture rows
    std::vector<int> backgrounds;                // of each lay_out
    std::vector<bool> sends;                     // whole or not, of each send
};

class RecordingTarget final : public FrameTarget {
public:
    explicit RecordingTarget(Recorded& to) : to_(to) {}
    std::optional<gfx::Size> begin(bool& fresh) override
    {
        // Only the first frame is announced as fresh. From the second on, the presenter may count
        // on what it sent before, which the tests of changed rows need.
        fresh = first_;
        first_ = false;
        return small;
    }
    void lay_out(gfx::Rect, gfx::Size, int background) override { to_.backgrounds.push_back(background); }
    // Both rows are included: a run of one row has first equal to last.
    void convert(std::span<const std::uint8_t>, int first, int last) override { to_.converted.push_back({first, last}); }
    void send(bool whole) override { to_.sends.push_back(whole); }

private:
    Recorded& to_;
    bool first_ = true;
};

// Each test starts from a window that already holds the blank picture, with an empty record, so
// that what it records comes from its own changes.
class PresenterTest : public testing::Test {
protected:
    PresenterTest()
    {
        picture.screen = std::make_unique<gfx::Screen>(small);
        picture.overlay.shape.cursor_mask.fill(0x8000);  // a line down the first column
        present();
        // Emptied in place: the target holds a reference to this very object.
        shown = {};
    }
    void present() { presenter.present(picture, false); }
    void move_pointer(gfx::Point to)
    {
        picture.overlay.visible = true;
        picture.overlay.position = to;
        ++picture.overlay.generation;
    }

    // Must stay declared before the presenter, whose target is built with a reference to it;
    // members are built in this order and destroyed in reverse.
    Recorded shown;
    Picture picture;
    // The picture fills the whole area, whatever its size; the corners are included, hence the -
    // 1.
    Presenter presenter{[](gfx::Size area, bool, gfx::Size) { return gfx::Rect{0, 0, area.width - 1, area.height - 1}; },
                        std::make_unique<RecordingTarget>(shown)};
};

TEST_F(PresenterTest, TheFirstFrameIsLaidOutAndSentWhole)
{
    // A record and presenter of its own, because the fixture's presenter has already sent its
    // first frame.
    Recorded first;
    Picture fresh;
    fresh.screen = std::make_unique<gfx::Screen>(small);
    fresh.background = 2;
    Presenter p([](gfx::Size, bool, gfx::Size) { return gfx::Rect{0, 0, 7, 39}; },
                std::make_unique<RecordingTarget>(first));
    EXPECT_TRUE(p.changed(fresh, false));
    p.present(fresh, false);
    EXPECT_EQ(first.backgrounds, std::vector<int>{2});
    EXPECT_EQ(first.converted, (std::vector<std::pair<int, int>>{{0, 39}}));
    EXPECT_EQ(first.sends, std::vector<bool>{true});
    // Presenting has to note what was sent, or an unchanged picture would count as changed for
    // ever.
    EXPECT_FALSE(p.changed(fresh, false));
}

// Only the rows that differ from what the window holds are converted.
TEST_F(PresenterTest, OnlyTheRowsThatChangedAreConvertedAndSent)
{
    // The cases share one picture and run in order. The last needs rows 14 to 25 still at colour
    // 0, so no earlier case may draw there.
    const struct {
        std::string what;
        void (*change)(Picture&);
        std::vector<std::pair<int, int>> converted;
    } cases[] = {
        {"a fill of rows 10 to 12", [](Picture& p) { p.screen->fill({0, 10, 7, 12}, 4); }, {{10, 12}}},
        {"two fills apart", [](Picture& p) { p.screen->fill({0, 1, 0, 1}, 4); p.screen->fill({2, 30, 3, 31}, 5); },
         {{1, 1}, {30, 31}}},
        {"a fill with the colour already there", [](Picture& p) { p.screen->fill({0, 14, 7, 25}, 0); }, {}},
    };
    for (const auto& c : cases) {
        shown = {};
        c.change(picture);
        // True even for the fill that alters no pixel: the rows are compared only when presenting,
        // which then converts none but still sends once, not whole.
        EXPECT_TRUE(presenter.changed(picture, false)) << c.what;
        present();
        EXPECT_EQ(shown.converted, c.converted) << c.what;
        EXPECT_TRUE(shown.backgrounds.empty()) << c.what << ": not laid out again";
        EXPECT_EQ(shown.sends, std::vector<bool>{false}) << c.what;
    }
}

// A frame whose only change is the pointer converts only the rows it left and reached.
TEST_F(PresenterTest, APointerMoveConvertsOnlyItsOldAndNewRows)
{
    // The pointer was hidden before, so there are no old rows: 16 rows from 2 end at 17.
    move_pointer({0, 2});
    present();
    EXPECT_EQ(shown.converted, (std::vector<std::pair<int, int>>{{2, 17}}));
    shown = {};
    // Rows 18 and 19 lie between the old and new places and must stay out, so the runs are not
    // joined.
    move_pointer({0, 20});
    present();
    EXPECT_EQ(shown.converted, (std::vector<std::pair<int, int>>{{2, 17}, {20, 35}})) << "the rows left and reached";
    shown = {};
    // Old and new rows coincide here and must be converted once, not twice.
    move_pointer({4, 20});
    present();
    EXPECT_EQ(shown.converted, (std::vector<std::pair<int, int>>{{20, 35}})) << "the same rows, other columns";
}

TEST_F(PresenterTest, ANewBackgroundOrTheTextScreenRedrawsEverything)
{
    // No pixel of the screen changes, yet colour 0 now shows differently and the surroundings are
    // laid out anew, so all 40 rows go out.
    picture.background = 1;
    present();
    EXPECT_EQ(shown.backgrounds, std::vector<int>{1});
    EXPECT_EQ(shown.converted, (std::vector<std::pair<int, int>>{{0, 39}}));
    EXPECT_EQ(shown.sends, std::vector<bool>{true});

    shown = {};
    // Only 4 rows high, so a whole redraw is rows 0 to 3 and cannot be mistaken for one of the
    // graphics screen.
    picture.text = std::make_unique<gfx::Screen>(gfx::Size{8, 4});
    EXPECT_TRUE(presenter.changed(picture, true));
    presenter.present(picture, true);
    // The picture's background is still 1 from above, but with the text screen asked for it must
    // not be used.
    EXPECT_EQ(shown.backgrounds, std::vector<int>{0}) << "the text screen's colours are as shown";
    EXPECT_EQ(shown.converted, (std::vector<std::pair<int, int>>{{0, 3}}));
}

}  // namespace
}  // namespace platform
