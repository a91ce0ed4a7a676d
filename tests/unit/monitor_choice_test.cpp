// The monitor the X11 window is sized for, and a mode's refresh rate.
#include "platform/x11/monitor_choice.h"

#include <optional>
#include <ostream>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace gfx {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in namespace gfx;
// without it a failed comparison would show raw bytes.
void PrintTo(const Rect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}
}  // namespace gfx

namespace platform {
namespace {

constexpr gfx::Rect of(int left, int top, int width, int height)
{
    // Edges are inclusive, hence the minus one: of(0, 30, 1920, 1050) becomes left 0, top 30,
    // right 1919, bottom 1079.
    return {left, top, left + width - 1, top + height - 1};
}

// The rows below fill these fields by position, and neighbouring rectangles can be swapped without
// a compile error, so a new row must keep this order.
struct DesktopCase {
    const char* name;
    std::vector<MonitorArea> monitors;
    std::optional<gfx::Rect> work_area;
    gfx::Rect screen;
    gfx::Rect desktop;  // what the window is sized for
    gfx::Rect monitor;  // what full screen covers without a window manager
    friend void PrintTo(const DesktopCase& c, std::ostream* os) { *os << c.name; }
};

class DesktopTest : public testing::TestWithParam<DesktopCase> {};

// The work area cuts the chosen monitor down to their overlap. In PrimaryNotFirst the monitor
// spans y 0 to 1439 and the work area starts at y 24, which leaves 2560 x 1416 at (1280, 24). An
// empty overlap gives the whole monitor; with no monitors the screen takes the monitor's place.
TEST_P(DesktopTest, IsTheOpeningMonitorWithinTheWorkArea)
{
    const DesktopCase& c = GetParam();
    EXPECT_EQ(desktop_area(c.monitors, c.work_area, c.screen), c.desktop);
    // The work area is not an argument here, so a panel does not shrink this rectangle. The flag
    // outranks list order; where no monitor carries it, as in TwoStacked, the first is expected.
    EXPECT_EQ(chosen_monitor(c.monitors, c.screen), c.monitor);
}

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Monitors, DesktopTest,
    testing::Values(
        DesktopCase{"OneMonitorUnderAPanel", {{of(0, 0, 1920, 1080), true}}, of(0, 30, 1920, 1050),
                    of(0, 0, 1920, 1080), of(0, 30, 1920, 1050), of(0, 0, 1920, 1080)},
        // _NET_WORKAREA spans both monitors: the window is sized for one.
        DesktopCase{"TwoSideBySide",
                    {{of(0, 0, 1920, 1080), true}, {of(1920, 0, 1280, 1024), false}},
                    of(0, 0, 3200, 1080),
                    of(0, 0, 3200, 1080),
                    of(0, 0, 1920, 1080),
                    of(0, 0, 1920, 1080)},
        DesktopCase{"TwoStacked",
                    {{of(0, 0, 1280, 1024), false}, {of(0, 1024, 1280, 1024), false}},
                    of(0, 0, 1280, 2048),
                    of(0, 0, 1280, 2048),
                    of(0, 0, 1280, 1024),
                    of(0, 0, 1280, 1024)},
        DesktopCase{"PrimaryNotFirst",
                    {{of(0, 0, 1280, 1024), false}, {of(1280, 0, 2560, 1440), true}},
                    of(0, 24, 3840, 1416),
                    of(0, 0, 3840, 1440),
                    of(1280, 24, 2560, 1416),
                    of(1280, 0, 2560, 1440)},
        DesktopCase{"NoWindowManager", {{of(0, 0, 1280, 1024), true}}, std::nullopt, of(0, 0, 1280, 2048),
                    of(0, 0, 1280, 1024), of(0, 0, 1280, 1024)},
        // A work area left on another monitor only: the monitor whole.
        DesktopCase{"WorkAreaElsewhere",
                    {{of(0, 0, 1280, 1024), true}},
                    of(1280, 0, 1280, 1024),
                    of(0, 0, 2560, 1024),
                    of(0, 0, 1280, 1024),
                    of(0, 0, 1280, 1024)},
        DesktopCase{"NoMonitors", {}, of(0, 30, 1024, 738), of(0, 0, 1024, 768), of(0, 30, 1024, 738),
                    of(0, 0, 1024, 768)},
        DesktopCase{"NoMonitorsNorWorkArea", {}, std::nullopt, of(0, 0, 1024, 768), of(0, 0, 1024, 768),
                    of(0, 0, 1024, 768)}),
    [](const auto& test) { return std::string(test.param.name); });

struct RefreshCase {
    const char* name;
    ModeTiming mode;
    // Empty where a zero clock or total leaves no rate to compute.
    std::optional<double> rate;
    friend void PrintTo(const RefreshCase& c, std::ostream* os) { *os << c.name; }
};

class RefreshTest : public testing::TestWithParam<RefreshCase> {};

// The rate is doubled for interlace and halved for double scan: 74,250,000 / (2200 x 1125) is 30
// frames, thus 60 fields, a second.
TEST_P(RefreshTest, IsTheDotClockOverTheFrameTotals)
{
    const RefreshCase& c = GetParam();
    const std::optional<double> rate = refresh_rate(c.mode);
    // Stops the test on a mismatch, so that the dereference below cannot meet an empty rate.
    ASSERT_EQ(rate.has_value(), c.rate.has_value()) << (rate ? *rate : 0);
    if (c.rate) {
        // The tolerance covers expected values rounded to two decimals: DoubleScan works out at
        // 60.0549 against 60.05.
        EXPECT_THAT(*rate, testing::DoubleNear(*c.rate, 0.005));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, RefreshTest,
    testing::Values(RefreshCase{"Vesa640x480At60", {25'175'000, 800, 525}, 59.94},
                    RefreshCase{"FullHdAt60", {148'500'000, 2200, 1125}, 60.0},
                    RefreshCase{"FullHdAt144", {346'500'000, 2080, 1157}, 143.98},
                    // 1080i: two fields of 562.5 lines make a frame of 1125.
                    RefreshCase{"Interlaced", {74'250'000, 2200, 1125, false, true}, 60.0},
                    // 320 x 240 sent as 640 x 480's lines, each twice.
                    RefreshCase{"DoubleScan", {25'175'000, 800, 262, true, false}, 60.05},
                    RefreshCase{"ZeroClock", {0, 2200, 1125}, std::nullopt},
                    RefreshCase{"ZeroHorizontalTotal", {148'500'000, 0, 1125}, std::nullopt},
                    RefreshCase{"ZeroVerticalTotal", {148'500'000, 2200, 0}, std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace platform
