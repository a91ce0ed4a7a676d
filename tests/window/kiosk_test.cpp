// Kiosk use in the real window under Xvfb: the close button ends the program
// only outside kiosk use, the screen stays full screen whatever asks it to
// leave, and game controllers plugged in while the window is open give the
// arrow keys and Enter.
#include <SDL.h>
#include <signal.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "menu_window.h"
#include "platform/dos/runtime.h"
#include "platform/sdl/sdl_display.h"
#include "tests/support/fresh_runtime.h"
#include "xvfb.h"

using namespace std::chrono_literals;

namespace {

using window_test::count_lines;
using window_test::wait_until;

std::string default_menu()
{
    std::string menu = "7 1 15\r\n";
    for (int i = 0; i < 29; ++i)
        menu += "n n ,,,\r\n";
    return menu + "n n DOS,Menu,,\r\n";
}

struct CloseCase {
    const char* name;
    const char* kiosk;
    int status;  // after the close button; SIGTERM's 128 + 15 when it ends nothing
    friend void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }
};

class WindowClose : public window_test::MenuWindowTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(WindowClose, EndsTheProgramOutsideKioskUseOnly)
{
    const CloseCase& c = GetParam();
    unsigned long window = start_menu(default_menu(), {{"MENU_KIOSK", c.kiosk}});
    ASSERT_NE(window, 0u) << "no visible window titled menu";
    window_test::request_close(window);
    if (c.status == 69) {
        EXPECT_EQ(wait_for_menu(10s), 69) << trace();
        return;
    }
    // A key after the close: once it is seen, so was the close.
    ASSERT_TRUE(window_test::xdotool({"mousemove", "--window", std::to_string(window), "300", "300"}));
    ASSERT_TRUE(window_test::xdotool({"key", "Insert"}));
    ASSERT_TRUE(wait_until([&] { return count_lines(trace(), "tone off") == 1; })) << trace();
    EXPECT_EQ(wait_for_menu(200ms), -1) << "the program still runs\n" << trace();
    ASSERT_EQ(kill(menu_, SIGTERM), 0);
    EXPECT_EQ(wait_for_menu(10s), 128 + SIGTERM);
}

INSTANTIATE_TEST_SUITE_P(Uses, WindowClose,
                         testing::Values(CloseCase{"Kiosk", "1", 128 + SIGTERM},
                                         CloseCase{"Plain", "0", 69}),
                         test_support::CaseName());

// Alt+Enter, and a window manager asked by another program to take the
// window out of full screen or to minimise it: in kiosk use the window is
// full screen and shown again, with openbox and without a window manager
// (where nobody acts on the requests, and only Alt+Enter is tried).
enum class Attempt { alt_enter, leave_request, minimise_request };

struct LeaveCase {
    const char* name;
    Attempt attempt;
    bool window_manager;
    friend void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }
};

class StaysFullScreen : public window_test::WindowManagerCaseTest<LeaveCase> {
protected:
    StaysFullScreen() : WindowManagerCaseTest("1280x1024x24") {}
    static bool covers_the_screen(unsigned long window)
    {
        auto g = window_test::window_geometry(window);
        return g.x == 0 && g.y == 0 && g.width == 1280 && g.height == 1024;
    }
};

TEST_P(StaysFullScreen, InKioskUse)
{
    const LeaveCase& c = GetParam();
    unsigned long window =
        start_menu(default_menu(), {{"MENU_KIOSK", "1"}, {"MENU_DISPLAY", "fullscreen"}, {"MENU_SCALE", std::nullopt}});
    ASSERT_NE(window, 0u);
    window_test::WindowStates states(window);
    const auto full_screen = [&] {
        return covers_the_screen(window) && (!c.window_manager || states.full_screen_and_shown());
    };
    ASSERT_TRUE(wait_until(full_screen, 5s)) << "full screen at the start";
    states.wait_for_change(0ms);  // from here on, only what the attempt brings
    switch (c.attempt) {
    case Attempt::alt_enter:
        ASSERT_TRUE(window_test::xdotool({"key", "alt+Return"}));
        // Insert's tone: once it is heard, Alt+Enter was taken in too.
        ASSERT_TRUE(window_test::xdotool({"key", "Insert"}));
        ASSERT_TRUE(wait_until([&] { return count_lines(trace(), "tone off") == 1; })) << trace();
        if (c.window_manager) {
            EXPECT_FALSE(states.wait_for_change(1s)) << "the window manager was asked for a change";
        }
        break;
    case Attempt::leave_request:
        window_test::request_leave_full_screen(window);
        ASSERT_TRUE(states.wait_for_change(5s)) << "the window manager took the window out of full screen";
        break;
    case Attempt::minimise_request:
        window_test::request_minimise(window);
        ASSERT_TRUE(states.wait_for_change(5s)) << "the window manager minimised the window";
        break;
    }
    EXPECT_TRUE(wait_until(full_screen, 5s)) << "full screen and shown again";
    EXPECT_TRUE(wait_until([&] { return window_test::window_pixel(window, 640, 512) != 0xFFFFFFFFu; }, 5s))
        << "the picture can be seen";
}

INSTANTIATE_TEST_SUITE_P(
    Attempts, StaysFullScreen,
    testing::Values(LeaveCase{"AltEnter", Attempt::alt_enter, false},
                    LeaveCase{"AltEnterWithWindowManager", Attempt::alt_enter, true},
                    LeaveCase{"LeaveFullScreenRequest", Attempt::leave_request, true},
                    LeaveCase{"MinimiseRequest", Attempt::minimise_request, true}),
    test_support::CaseName());

// A virtual game controller (SDL's own), plugged in once the window is open.
class VirtualController {
public:
    VirtualController()
    {
        SDL_InitSubSystem(SDL_INIT_JOYSTICK);
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        if (index_ >= 0)
            joystick_ = SDL_JoystickOpen(index_);
    }
    ~VirtualController()
    {
        if (joystick_)
            SDL_JoystickClose(joystick_);
        if (index_ >= 0)
            SDL_JoystickDetachVirtual(index_);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    bool plugged() const { return joystick_ != nullptr; }
    void press(SDL_GameControllerButton b)
    {
        set_button(b, 1);
        set_button(b, 0);
    }
    void lean(SDL_GameControllerAxis a, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, a, value); }

private:
    void set_button(SDL_GameControllerButton b, Uint8 state)
    {
        SDL_JoystickSetVirtualButton(joystick_, b, state);
        SDL_JoystickUpdate();
    }
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

class Controller : public testing::Test {
protected:
    void SetUp() override
    {
        if (!xvfb_.running())
            GTEST_SKIP() << xvfb_.problem();
    }
    void open_display(bool kiosk)
    {
        platform::Settings s;
        s.display = platform::DisplayKind::window;
        s.scale.times = 1;
        s.kiosk = kiosk;
        runtime().settings = s;
        // Game controllers and kiosk use are the SDL display's.
        runtime().display = platform::make_sdl_display(s, runtime().input, runtime().picture);
        runtime().picture.screen = std::make_unique<gfx::Screen>(gfx::Size{640, 480});
        auto error = runtime().display->open({640, 480});
        ASSERT_FALSE(error) << *error;
    }
    void TearDown() override { runtime().display.reset(); }
    static platform::Runtime& runtime() { return platform::runtime(); }

    // The codes in the queue after the display has taken in events for a while.
    static std::vector<int> keys_after(std::chrono::milliseconds time = 300ms)
    {
        auto deadline = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < deadline) {
            runtime().display->serve(platform::InputRequest::mouse_reading);
            runtime().display->serve(platform::InputRequest::key_test);
        }
        std::vector<int> codes(runtime().input.keys.codes.begin(), runtime().input.keys.codes.end());
        runtime().input.keys = {};
        return codes;
    }

    test_support::FreshRuntime fresh_;
    window_test::Xvfb xvfb_;
};

TEST_F(Controller, PluggedInWhileTheMenuIsShownGivesTheArrowKeysAndEnter)
{
    open_display(true);
    VirtualController pad;
    ASSERT_TRUE(pad.plugged()) << SDL_GetError();
    keys_after();  // the controller is opened
    pad.press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    pad.press(SDL_CONTROLLER_BUTTON_A);
    pad.press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(keys_after(), (std::vector<int>{0, 72, 13}));
    pad.lean(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    EXPECT_EQ(keys_after(), (std::vector<int>{0, 77}));
}

TEST_F(Controller, GivesNoKeysOutsideKioskUse)
{
    open_display(false);
    VirtualController pad;
    ASSERT_TRUE(pad.plugged()) << SDL_GetError();
    keys_after();
    pad.press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(keys_after(), std::vector<int>{});
}

TEST_F(Controller, GivesNoKeysWhileGraphicsIsClosed)
{
    open_display(true);
    VirtualController pad;
    ASSERT_TRUE(pad.plugged()) << SDL_GetError();
    keys_after();
    runtime().display->close();
    pad.press(SDL_CONTROLLER_BUTTON_A);
    runtime().display->sleep(300);
    EXPECT_TRUE(runtime().input.keys.empty());
    ASSERT_FALSE(runtime().display->open({640, 480}));
    keys_after();  // the window has the focus again
    pad.press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(keys_after(), std::vector<int>{13}) << "and again once it is open";
}

// Keys and presses that the host sent between graphics start-up and the
// menu's first poll (a second Enter at the wait prompt, as the menu is
// painted) are dropped in kiosk use; later ones are kept.
struct EarlyInputCase {
    const char* name;
    bool kiosk;
    std::vector<int> early_keys;  // as the first polls see them
    unsigned early_buttons;
    friend void PrintTo(const EarlyInputCase& c, std::ostream* os) { *os << c.name; }
};

class EarlyInput : public Controller, public testing::WithParamInterface<EarlyInputCase> {
protected:
    static void send_enter_and_click()
    {
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_RETURN;
        key.key.keysym.scancode = SDL_SCANCODE_RETURN;
        SDL_PushEvent(&key);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event button{};
            button.type = type;
            button.button.button = SDL_BUTTON_LEFT;
            button.button.x = 320;
            button.button.y = 240;
            SDL_PushEvent(&button);
        }
    }
};

TEST_P(EarlyInput, BeforeTheFirstPollIsDroppedInKioskUseOnly)
{
    const EarlyInputCase& c = GetParam();
    open_display(c.kiosk);
    send_enter_and_click();
    EXPECT_EQ(keys_after(), c.early_keys);
    EXPECT_EQ(runtime().input.pointer.take_reading(), c.early_buttons);
    send_enter_and_click();
    EXPECT_EQ(keys_after(), std::vector<int>{13}) << "once the menu polls, keys are kept";
    EXPECT_EQ(runtime().input.pointer.take_reading(), platform::left_button);
}

INSTANTIATE_TEST_SUITE_P(Uses, EarlyInput,
                         testing::Values(EarlyInputCase{"Kiosk", true, {}, 0},
                                         EarlyInputCase{"Plain", false, {13}, platform::left_button}),
                         test_support::CaseName());

}  // namespace
