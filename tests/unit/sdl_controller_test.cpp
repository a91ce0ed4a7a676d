// A game controller's events as the keys of kiosk use, on synthetic SDL
// events: the D-pad and the left stick as the arrow keys, the first button
// as Enter, one key each time the stick leans out.
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "platform/input/dos_keys.h"
#include "platform/sdl/sdl_controller.h"
#include "tests/support/scratch.h"

namespace platform {
namespace {

namespace key = dos_key;

// Builds SDL events by hand and checks which DosKey, if any, the controller code makes of them.
// The table tests run dos_key_of_controller alone: each case hands it one event and a StickLean,
// then compares both the key returned and the lean left behind, since the lean carries the stick's
// state from one event to the next. The last test goes through GameControllers instead, whose take
// answers only for controllers it has opened. No device is needed for either.
SDL_Event button(Uint32 type, SDL_GameControllerButton which)
{
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = static_cast<Uint8>(which);
    // The state follows from the type, so that a made event never says pressed and released at
    // once.
    e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

// The value runs from -32768 to 32767. On the vertical axis SDL counts downwards, so a positive
// value is down and a negative one up.
SDL_Event axis(SDL_GameControllerAxis which, Sint16 value)
{
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(which);
    e.caxis.value = value;
    return e;
}

// An event from another source. SDL_Event is a union, so its key fields lie over the button and
// axis fields; the type has to be looked at before those are read.
SDL_Event key_press()
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_RETURN;
    return e;
}

// The flag in front keeps the two kinds of key apart: an arrow carries true with its scan code,
// Enter false with its own code.
constexpr DosKey arrow(int scan) { return {true, scan}; }
constexpr DosKey enter{false, key::enter};

struct ControllerCase {
    const char* name;
    SDL_Event event;
    StickLean before;
    std::optional<DosKey> key;
    StickLean after;
    // googletest finds this by argument lookup and prints the case's name where it would otherwise
    // dump the bytes of the struct.
    friend void PrintTo(const ControllerCase& c, std::ostream* os) { *os << c.name; }
};

class ControllerEvent : public testing::TestWithParam<ControllerCase> {};

TEST_P(ControllerEvent, GivesItsKey)
{
    const ControllerCase& c = GetParam();
    // A copy, because the parameter is const and the call changes the lean in place.
    StickLean lean = c.before;
    EXPECT_EQ(dos_key_of_controller(c.event, lean), c.key);
    EXPECT_EQ(lean, c.after);
}

// The stick has two thresholds, so that a shaky hand near one of them does not repeat the key.
// From the centre 16383 gives nothing and 16384 in either direction leans out. Once out, 30000
// gives no second key, 8192 still counts as leaning, and 8191 is back at the centre. A swing from
// right to -20000 gives left at once, without a stop between.
INSTANTIATE_TEST_SUITE_P(
    Events, ControllerEvent,
    testing::Values(
        ControllerCase{"DpadUp", button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_UP), {},
                       arrow(key::up), {}},
        ControllerCase{"DpadDown", button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN), {},
                       arrow(key::down), {}},
        ControllerCase{"DpadLeft", button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT), {},
                       arrow(key::left), {}},
        ControllerCase{"DpadRight", button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT), {},
                       arrow(key::right), {}},
        ControllerCase{"FirstButton", button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A), {}, enter, {}},
        ControllerCase{"FirstButtonsRelease", button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A), {},
                       std::nullopt, {}},
        ControllerCase{"OtherButton", button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B), {},
                       std::nullopt, {}},
        ControllerCase{"StartButton", button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START), {},
                       std::nullopt, {}},
        ControllerCase{"StickLeansRight", axis(SDL_CONTROLLER_AXIS_LEFTX, 20000), {}, arrow(key::right), {1, 0}},
        ControllerCase{"StickLeansFullyLeft", axis(SDL_CONTROLLER_AXIS_LEFTX, -32768), {}, arrow(key::left),
                       {-1, 0}},
        ControllerCase{"StickLeansDown", axis(SDL_CONTROLLER_AXIS_LEFTY, 32767), {}, arrow(key::down), {0, 1}},
        ControllerCase{"StickLeansUp", axis(SDL_CONTROLLER_AXIS_LEFTY, -16384), {0, 0}, arrow(key::up), {0, -1}},
        ControllerCase{"JustShortOfLeaning", axis(SDL_CONTROLLER_AXIS_LEFTX, 16383), {}, std::nullopt, {}},
        ControllerCase{"StillLeaning", axis(SDL_CONTROLLER_AXIS_LEFTX, 30000), {1, 0}, std::nullopt, {1, 0}},
        ControllerCase{"ComingBackButNotYetAtTheCentre", axis(SDL_CONTROLLER_AXIS_LEFTX, 8192), {1, 0},
                       std::nullopt, {1, 0}},
        ControllerCase{"BackAtTheCentre", axis(SDL_CONTROLLER_AXIS_LEFTX, 8191), {1, 0}, std::nullopt, {0, 0}},
        ControllerCase{"StraightAcrossToTheOtherSide", axis(SDL_CONTROLLER_AXIS_LEFTX, -20000), {1, 0},
                       arrow(key::left), {-1, 0}},
        ControllerCase{"OneAxisLeavesTheOther", axis(SDL_CONTROLLER_AXIS_LEFTY, 20000), {1, 0},
                       arrow(key::down), {1, 1}},
        ControllerCase{"RightStick", axis(SDL_CONTROLLER_AXIS_RIGHTX, 30000), {}, std::nullopt, {}},
        ControllerCase{"Trigger", axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767), {}, std::nullopt, {}},
        ControllerCase{"NoControllerEvent", key_press(), {1, 0}, std::nullopt, {1, 0}}),
    test_support::CaseName());

TEST(GameControllers, GiveNoKeysForControllersNotOpened)
{
    // Nothing has been opened here, so even the first button, which is Enter in the table above,
    // gives no key.
    GameControllers controllers;
    EXPECT_EQ(controllers.take(button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A)), std::nullopt);
    EXPECT_EQ(controllers.take(key_press()), std::nullopt);
}

}  // namespace
}  // namespace platform
