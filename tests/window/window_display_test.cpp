// Each window display (the X11 display, which the menu takes on an X
// display, and the SDL display) under a private Xvfb, driven with xdotool as
// a user would: keys become DOS codes, the pointer's place becomes screen
// pixels at the window's scale, the picture shows the screen (and the text
// screen while graphics is closed), and closing ends the program.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/interrupts.h"
#include "platform/dos/runtime.h"
#include "platform/sdl/sdl_display.h"
#include "platform/startup/startup.h"
#include "tests/support/fresh_runtime.h"
#include "tests/support/scratch.h"
#include "xvfb.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr gfx::Size vga{640, 480};
constexpr int scale = 2;

std::string hex(std::uint32_t rgb)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06X", rgb);
    return text;
}

// Xvfb's screen, as the fixture starts it.
constexpr gfx::Size desktop{1600, 1200};

// Whether the window covers the whole display, as full screen does with or
// without a window manager.
bool full_screen(unsigned long window)
{
    const window_test::Geometry g = window_test::window_geometry(window);
    return g.x == 0 && g.y == 0 && g.width == desktop.width && g.height == desktop.height;
}

// Which display a case opens: the one the menu makes for a window on an X
// display (the X11 display), or the SDL display.
enum class Backend { chosen, sdl };

const char* name_of(Backend backend) { return backend == Backend::chosen ? "X11" : "SDL"; }

std::string backend_name(const testing::TestParamInfo<Backend>& info) { return name_of(info.param); }

// So that the test list names the display, not the enum's bytes.
void PrintTo(Backend backend, std::ostream* os) { *os << name_of(backend); }

class Window : public testing::TestWithParam<Backend> {
protected:
    // screen: Xvfb's, WIDTHxHEIGHTxDEPTH.
    explicit Window(const std::string& screen = "1600x1200x24") : xvfb(screen) {}

    void SetUp() override
    {
        if (!xvfb.running())
            GTEST_SKIP() << xvfb.problem();
        Settings s;
        s.display = DisplayKind::window;
        s.scale.times = scale;
        runtime().display = GetParam() == Backend::sdl
                                ? make_sdl_display(s, runtime().input, runtime().picture)
                                : make_display(s);
        display = runtime().display.get();
        runtime().picture.screen = std::make_unique<gfx::Screen>(vga);
        auto error = display->open(vga);
        ASSERT_FALSE(error) << *error;
        window = window_test::find_window("menu");
        ASSERT_NE(window, 0u) << "no window titled \"menu\"";
    }
    // The window goes while the server is still there.
    void TearDown() override { runtime().display.reset(); }

    // Polls as the menu's loop does (a reading, then a key test) until done()
    // holds or the limit has passed; whether done() came to hold.
    template <typename Done>
    bool poll_until(Done done, std::chrono::milliseconds limit = 5s)
    {
        auto deadline = Clock::now() + limit;
        while (!done()) {
            if (Clock::now() >= deadline)
                return false;
            display->serve(InputRequest::mouse_reading);
            display->serve(InputRequest::key_test);
        }
        return true;
    }
    void poll_for(std::chrono::milliseconds time)
    {
        poll_until([] { return false; }, time);
    }
    std::vector<int> keys() const
    {
        return {runtime().input.keys.codes.begin(), runtime().input.keys.codes.end()};
    }
    // The codes that this xdotool key command puts in the queue.
    std::vector<int> codes_of(const std::vector<std::string>& xdotool_args, std::size_t expected)
    {
        runtime().input.keys = {};
        EXPECT_TRUE(window_test::xdotool(xdotool_args));
        poll_until([&] { return runtime().input.keys.codes.size() >= expected; });
        poll_for(30ms);  // and nothing more
        return keys();
    }
    gfx::Point pointer_after_move(int x, int y)
    {
        EXPECT_TRUE(window_test::xdotool({"mousemove", "--window", std::to_string(window),
                                          std::to_string(x), std::to_string(y)}));
        poll_for(100ms);
        return runtime().input.pointer.position;
    }
    // Lets the display present what the screen holds now.
    void show() { poll_for(100ms); }
    // Colour 1 everywhere, 14 at (10, 10) and 0 at (0, 479), shown with
    // this background.
    void show_test_picture(int background)
    {
        gfx::Screen& screen = *runtime().picture.screen;
        screen.fill(screen.bounds(), 1);
        screen.set({10, 10}, 14);
        screen.set({0, 479}, 0);
        runtime().picture.background = background;
        show();
    }

    test_support::FreshRuntime fresh_;
    window_test::Xvfb xvfb;
    Display* display = nullptr;
    unsigned long window = 0;
};

struct KeyCase {
    const char* keysym;
    std::vector<int> codes;
};

TEST_P(Window, KeysGiveTheirDosCodes)
{
    const KeyCase cases[] = {
        {"Return", {13}},     {"KP_Enter", {13}},   {"Escape", {27}},     {"BackSpace", {8}},
        {"Tab", {9}},         {"ctrl+a", {1}},      {"ctrl+c", {3}},      {"ctrl+z", {26}},
        {"F1", {0, 59}},      {"F2", {0, 60}},      {"F10", {0, 68}},     {"F11", {0, 133}},
        {"F12", {0, 134}},    {"Home", {0, 71}},    {"Up", {0, 72}},      {"Prior", {0, 73}},
        {"Left", {0, 75}},    {"Right", {0, 77}},   {"End", {0, 79}},     {"Down", {0, 80}},
        {"Next", {0, 81}},    {"Insert", {0, 82}},  {"Delete", {0, 83}},  {"KP_Up", {0, 72}},
        {"KP_Home", {0, 71}}, {"KP_Delete", {0, 83}}, {"a", {'a'}},       {"shift+a", {'A'}},
        {"space", {' '}},     {"asciitilde", {'~'}}, {"Shift_L", {}},     {"Print", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keysym);
        EXPECT_EQ(codes_of({"key", c.keysym}, c.codes.size()), c.codes);
    }
}

TEST_P(Window, TypedTextGivesOneCodeACharacter)
{
    EXPECT_EQ(codes_of({"type", "--delay", "20", "Menu 1.14!"}, 10),
              (std::vector<int>{'M', 'e', 'n', 'u', ' ', '1', '.', '1', '4', '!'}));
}

// In a UTF-8 locale the X input method composes a dead key and the letter
// that follows into one character.
class Utf8Window : public Window {
protected:
    test_support::ScopedEnv locale_{"LC_ALL", "C.UTF-8"};
};

TEST_P(Utf8Window, ADeadKeyAndALetterGiveTheComposedCharacter)
{
    // A keyboard with the dead key on a key of its own (xdotool would map
    // one for the moment, gone again when the input method looks it up).
    ASSERT_EQ(window_test::run_command({"setxkbmap", "-layout", "us", "-variant", "intl"}).status, 0);
    EXPECT_EQ(codes_of({"key", "--delay", "20", "dead_acute", "e"}, 1), std::vector<int>{130}) << "e acute";
}

// The input method is opened at the window's first key, whichever it is.
TEST_P(Utf8Window, ADeadKeyAfterOtherKeysComposesToo)
{
    ASSERT_EQ(window_test::run_command({"setxkbmap", "-layout", "us", "-variant", "intl"}).status, 0);
    EXPECT_EQ(codes_of({"key", "--delay", "20", "a", "dead_acute", "e", "b"}, 3), (std::vector<int>{'a', 130, 'b'}));
}

// An input method the user names composes as well.
class Utf8WindowWithUsersInputMethod : public Utf8Window {
protected:
    test_support::ScopedEnv modifiers_{"XMODIFIERS", "@im=none"};
};

TEST_P(Utf8WindowWithUsersInputMethod, ADeadKeyAndALetterGiveTheComposedCharacter)
{
    ASSERT_EQ(window_test::run_command({"setxkbmap", "-layout", "us", "-variant", "intl"}).status, 0);
    EXPECT_EQ(codes_of({"key", "--delay", "20", "dead_acute", "e"}, 1), std::vector<int>{130}) << "e acute";
}

TEST_P(Window, AltEnterSwitchesTheScreenAndIsNoKey)
{
    const gfx::Point windowed = pointer_after_move(200, 100);
    EXPECT_FALSE(full_screen(window));
    EXPECT_EQ(codes_of({"key", "alt+Return"}, 0), std::vector<int>{});
    EXPECT_TRUE(poll_until([&] { return full_screen(window); }));
    EXPECT_EQ(codes_of({"key", "alt+Return"}, 0), std::vector<int>{});
    EXPECT_TRUE(poll_until([&] { return !full_screen(window); }));
    const window_test::Geometry g = window_test::window_geometry(window);
    EXPECT_EQ((gfx::Size{g.width, g.height}), (gfx::Size{vga.width * scale, vga.height * scale}))
        << "back in a window of its own size";
    EXPECT_EQ(codes_of({"key", "Return"}, 1), std::vector<int>{13});
    EXPECT_EQ(pointer_after_move(200, 100), windowed) << "back in a window, the window's own mapping";
}

TEST_P(Window, PointerPlaceIsScaledToScreenPixels)
{
    const struct {
        int x, y;
        gfx::Point expected;
    } cases[] = {
        {200, 100, {100, 50}}, {0, 0, {0, 0}}, {1279, 959, {639, 479}}, {641, 3, {320, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("window " + std::to_string(c.x) + "," + std::to_string(c.y));
        gfx::Point p = pointer_after_move(c.x, c.y);
        EXPECT_EQ(p, c.expected) << "gave " << p.x << "," << p.y;
    }
}

// The menu draws its own pointer: the server's is blank over the window,
// and only there.
TEST_P(Window, ThePointerIsBlankOverTheWindowOnly)
{
    ASSERT_TRUE(window_test::xdotool({"mousemove", "5", "5"}));
    ASSERT_NE(window_test::pointer_blank(), std::nullopt) << "the server cannot show its pointer's image";
    EXPECT_EQ(window_test::pointer_blank(), false) << "outside the window";
    pointer_after_move(200, 100);
    EXPECT_TRUE(poll_until([] { return window_test::pointer_blank() == true; })) << "over the window";
}

TEST_P(Window, ButtonsPressAndRelease)
{
    pointer_after_move(100, 200);
    const struct {
        const char* button;
        int index;
        unsigned bit;
    } cases[] = {{"1", 0, left_button}, {"3", 1, right_button}, {"2", 2, middle_button}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("button ") + c.button);
        PointerInput& p = runtime().input.pointer;
        int presses = p.presses[c.index].count;
        ASSERT_TRUE(window_test::xdotool({"mousedown", c.button}));
        EXPECT_TRUE(poll_until([&] { return (p.held & c.bit) != 0; }));
        EXPECT_EQ(p.presses[c.index].count, presses + 1);
        EXPECT_EQ(p.presses[c.index].last_at, (gfx::Point{50, 100}));
        ASSERT_TRUE(window_test::xdotool({"mouseup", c.button}));
        EXPECT_TRUE(poll_until([&] { return p.held == 0; }));
        EXPECT_EQ(p.releases[c.index].count, presses + 1);
    }
}

TEST_P(Window, PictureShowsTheScreenSharplyAtTheScale)
{
    show_test_picture(4);
    const struct {
        int x, y;
        std::uint32_t rgb;
    } cases[] = {
        {20, 20, 0xFFFF55}, {21, 21, 0xFFFF55}, {19, 20, 0x0000AA}, {22, 21, 0x0000AA},
        {0, 0, 0x0000AA},   {1279, 959, 0x0000AA}, {1, 959, 0xAA0000},  // colour 0 as the background
    };
    for (const auto& c : cases)
        EXPECT_EQ(hex(window_test::window_pixel(window, c.x, c.y)), hex(c.rgb))
            << "window pixel " << c.x << "," << c.y;
}

// On a screen of 16 bits a pixel the window shows is 5 bits of red, 6 of
// green and 5 of blue: the picture is made in 32 bits and converted. The
// X11 display sends pixels of 32 bits only: the SDL display is made there
// instead, whichever the case asks for.
class SixteenBitWindow : public Window {
protected:
    SixteenBitWindow() : Window("1600x1200x16") {}
};

TEST_P(SixteenBitWindow, PictureIsConvertedIntoTheWindowsPixels)
{
    show_test_picture(7);
    const struct {
        int x, y;
        std::uint32_t rgb565;
    } cases[] = {
        {20, 20, 0xFFEA},  // FFFF55
        {0, 0, 0x0015},    // 0000AA
        {1, 959, 0xAD55},  // colour 0 as the background, AAAAAA
    };
    for (const auto& c : cases)
        EXPECT_EQ(hex(window_test::window_pixel(window, c.x, c.y)), hex(c.rgb565))
            << "window pixel " << c.x << "," << c.y;
}

TEST_P(Window, AnUncoveredWindowShowsThePictureAgain)
{
    show_test_picture(4);
    window_test::cover_and_uncover(window);
    show();
    for (const auto& [x, y, rgb] : {std::tuple{20, 20, 0xFFFF55u}, {640, 480, 0x0000AAu}, {1, 959, 0xAA0000u}})
        EXPECT_EQ(hex(window_test::window_pixel(window, x, y)), hex(rgb)) << "window pixel " << x << "," << y;
}

TEST_P(Window, PointerIsDrawnOverThePicture)
{
    runtime().picture.screen->fill(runtime().picture.screen->bounds(), 1);
    PointerOverlay& overlay = runtime().picture.overlay;
    overlay.shape.screen_mask.fill(0xFFFF);
    overlay.shape.cursor_mask[0] = 0x8000;  // inverts the hot spot's pixel
    overlay.position = {100, 100};
    overlay.visible = true;
    ++overlay.generation;
    show();
    EXPECT_EQ(hex(window_test::window_pixel(window, 200, 200)), hex(0xFFFF55)) << "colour 1 inverted";
    EXPECT_EQ(hex(window_test::window_pixel(window, 202, 200)), hex(0x0000AA));
    overlay.visible = false;
    ++overlay.generation;
    show();
    EXPECT_EQ(hex(window_test::window_pixel(window, 200, 200)), hex(0x0000AA));
}

TEST_P(Window, ResizedWindowKeepsAWholeScaleCentred)
{
    runtime().picture.screen->fill(runtime().picture.screen->bounds(), 2);
    ASSERT_TRUE(window_test::xdotool({"windowsize", std::to_string(window), "1500", "1000"}));
    show();
    // Scale 2 (1280 x 960) centred: from (110, 20).
    EXPECT_EQ(pointer_after_move(110 + 2 * 10, 20 + 2 * 30), (gfx::Point{10, 30}));
    EXPECT_EQ(hex(window_test::window_pixel(window, 110, 20)), hex(0x00AA00));
    EXPECT_EQ(hex(window_test::window_pixel(window, 109, 500)), hex(0x000000)) << "letterbox";
    EXPECT_EQ(hex(window_test::window_pixel(window, 1390, 500)), hex(0x000000)) << "letterbox";
}

TEST_P(Window, CloseHidesTheWindowAndOpenBringsItBackWithTheKeyboard)
{
    display->close();
    display->finish_close();  // as when the command that follows has started
    EXPECT_EQ(window_test::find_window("menu", 0ms), 0u) << "hidden";
    EXPECT_TRUE(display->open(vga) == std::nullopt);
    EXPECT_EQ(window_test::find_window("menu"), window) << "the same window again";
    auto focus = window_test::run_command({"xdotool", "getwindowfocus"});
    EXPECT_EQ(std::strtoul(focus.out.c_str(), nullptr, 10), window);
    EXPECT_EQ(codes_of({"key", "F1"}, 2), (std::vector<int>{0, 59}));
}

// A close that nothing finishes (no command follows) is finished by the next
// input service; a window shown again before then stays.
TEST_P(Window, AnUnfinishedCloseHidesTheWindowAtTheNextInputServiceOrStaysOnOpen)
{
    display->close();
    EXPECT_TRUE(display->open(vga) == std::nullopt);
    display->finish_close();
    EXPECT_EQ(window_test::find_window("menu", 0ms), window) << "shown again before it was hidden";
    display->close();
    display->serve(InputRequest::key_test);
    EXPECT_EQ(window_test::find_window("menu", 0ms), 0u) << "hidden";
}

// With a text screen the window stays when graphics closes and shows it at
// the graphics scale, centred; keys go to the terminal, and the mouse is
// not read there.
TEST_P(Window, CloseShowsTheTextScreenWhoseKeysGoToTheTerminal)
{
    runtime().settings.console = ConsoleKind::window;
    runtime().picture.text = std::make_unique<gfx::Screen>(gfx::Size{640, 400});
    gfx::Screen& text = *runtime().picture.text;
    text.fill({0, 0, 7, 15}, 7);
    text.set({639, 399}, 15);
    display->close();
    runtime().picture.screen.reset();
    ASSERT_TRUE(window_test::xdotool({"mousemove", "--window", std::to_string(window), "600", "400"}));
    ASSERT_TRUE(window_test::xdotool({"click", "1"}));
    pid_t typist = window_test::start_command({"sh", "-c", "sleep 0.3; xdotool key ctrl+c Up; xdotool type b"});
    ::alarm(30);
    while (runtime().input.terminal_keys.size() < 3)
        display->serve_line();
    ::alarm(0);
    EXPECT_EQ(window_test::wait_for(typist), 0);
    EXPECT_EQ(runtime().input.terminal_keys,
              (std::vector<TerminalKey>{TerminalKey::of(3), TerminalKey::named(TerminalKeyName::up),
                                        TerminalKey::of('b')}));
    EXPECT_TRUE(runtime().input.keys.empty()) << "none for the menu";
    EXPECT_EQ(runtime().input.pointer.presses[0].count, 0) << "the click chose nothing";

    EXPECT_EQ(window_test::find_window("menu", 0ms), window) << "still shown";
    const struct {
        const char* what;
        int x, y;
        std::uint32_t rgb;
    } pixels[] = {
        {"the bar above", 0, 79, 0x000000},          {"the first cell's first pixel", 0, 80, 0xAAAAAA},
        {"the first cell's last pixel", 15, 111, 0xAAAAAA}, {"the next cell", 16, 80, 0x000000},
        {"the last pixel", 1279, 879, 0xFFFFFF},     {"the bar below", 1279, 880, 0x000000},
    };
    for (const auto& p : pixels)
        EXPECT_EQ(hex(window_test::window_pixel(window, p.x, p.y)), hex(p.rgb)) << p.what;
}

TEST_P(Window, KeyReadWaitsForAKey)
{
    pid_t typist = window_test::start_command({"sh", "-c", "sleep 0.3; xdotool key F2"});
    // A key that never arrives ends the test by the alarm rather than hanging it.
    ::alarm(30);
    display->serve(InputRequest::key_read);
    ::alarm(0);
    EXPECT_EQ(keys(), (std::vector<int>{0, 60}));
    EXPECT_EQ(window_test::wait_for(typist), 0);
}

TEST_P(Window, SleepKeepsTakingInput)
{
    pid_t typist = window_test::start_command({"sh", "-c", "sleep 0.1; xdotool key Tab"});
    display->sleep(800);
    EXPECT_EQ(window_test::wait_for(typist), 0);
    EXPECT_EQ(keys(), std::vector<int>{9});
}

TEST_P(Window, ToneWithoutASoundDeviceIsHarmless)
{
    // No sound device, whatever the host has.
    test_support::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    display->tone(80);
    display->sleep(50);
    display->tone(0);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "no audio left open";
    EXPECT_EQ(codes_of({"key", "Tab"}, 1), std::vector<int>{9}) << "the window goes on as before";
}

TEST_P(Window, ClosingTheWindowIsARequestThatTheDisplayLeavesToTheInputServices)
{
    window_test::request_close(window);
    EXPECT_TRUE(poll_until([] { return runtime().input.end_request.has_value(); }));
    EXPECT_EQ(runtime().input.end_request->status, ExitStatus::ended);
    EXPECT_EQ(window_test::find_window("menu", 0ms), window) << "the display itself ends nothing";
}

// A test's questions may name a window that has just gone (the menu ended,
// or switched): they are answered empty, and the X error ends neither the
// test's process nor the display open in it.
TEST_P(Window, QuestionsAboutAWindowThatIsGoneAreAnsweredEmpty)
{
    const unsigned long gone = 0x1fffffff;
    EXPECT_EQ(window_test::window_pixel(gone, 0, 0), 0xFFFFFFFFu);
    EXPECT_TRUE(window_test::window_row(gone, 0, 0, 4).empty());
    EXPECT_EQ(window_test::window_geometry(gone).width, 0);
    window_test::request_close(gone);
    EXPECT_EQ(codes_of({"key", "Tab"}, 1), std::vector<int>{9}) << "the window goes on as before";
}

INSTANTIATE_TEST_SUITE_P(Displays, Window, testing::Values(Backend::chosen, Backend::sdl), backend_name);
INSTANTIATE_TEST_SUITE_P(Displays, Utf8Window, testing::Values(Backend::chosen, Backend::sdl), backend_name);
INSTANTIATE_TEST_SUITE_P(Displays, Utf8WindowWithUsersInputMethod, testing::Values(Backend::chosen, Backend::sdl),
                         backend_name);
INSTANTIATE_TEST_SUITE_P(Displays, SixteenBitWindow, testing::Values(Backend::chosen), backend_name);

using WindowDeathTest = Window;

TEST_P(WindowDeathTest, ClosingTheWindowEndsTheProgramWithStatus69)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            window_test::request_close(window);
            // The menu's poll loop, through the input services.
            for (auto deadline = Clock::now() + 5s; Clock::now() < deadline;) {
                struct REGS r{};
                r.AX = 3;
                int86(0x33, &r, &r);
                kbhit();
            }
            std::exit(0);
        },
        testing::ExitedWithCode(69), "");
}

INSTANTIATE_TEST_SUITE_P(Displays, WindowDeathTest, testing::Values(Backend::chosen, Backend::sdl), backend_name);

TEST(WindowWithoutDisplayDeathTest, OpenSaysWhichDisplayWasTriedAndHowToRunWithoutOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // No server there; nor may a driver that shows nothing stand in.
            ::setenv("DISPLAY", ":4095", 1);
            ::unsetenv("WAYLAND_DISPLAY");
            ::unsetenv("SDL_VIDEODRIVER");
            Settings s;
            auto d = make_display(s);
            auto error = d->open(vga);
            std::fprintf(stderr, "message: %s\n", error ? error->c_str() : "none");
            std::exit(error && !error->empty() ? 7 : 0);
        },
        testing::ExitedWithCode(7),
        "message: cannot open the X display \":4095\" \\(.+\\); MENU_DISPLAY=headless runs without a display");
}

}  // namespace
}  // namespace platform
