/*
 * Turns SDL controller events into DOS keys. Events enter through take, which opens and closes
 * controllers and keeps a stick lean for each by its joystick instance id. Button and axis events
 * of an opened controller go on to button_key or stick_key, and only the latter reads and updates
 * the lean.
 */
#include "platform/sdl/sdl_controller.h"

#include "platform/input/dos_keys.h"

namespace platform {
namespace {

// The stick leans out past half its way and is back at the centre within a
// quarter, so that a stick held near the threshold gives one step.
constexpr int lean_out = 16384;
constexpr int back_in = 8192;

constexpr DosKey arrow(int scan) { return {true, scan}; }

// Between the two thresholds the earlier lean stands: from 0, a value of 12000 stays 0, 17000
// gives 1, 12000 then keeps 1, and 8000 gives 0.
int lean_of(int before, int value)
{
    if (value >= lean_out)
        return 1;
    if (value <= -lean_out)
        return -1;
    if (value > -back_in && value < back_in)
        return 0;
    return before;
}

std::optional<DosKey> button_key(Uint8 button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return arrow(dos_key::up);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return arrow(dos_key::down);
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return arrow(dos_key::left);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return arrow(dos_key::right);
    case SDL_CONTROLLER_BUTTON_A: return DosKey{false, dos_key::enter};
    default: return std::nullopt;
    }
}

std::optional<DosKey> stick_key(const SDL_ControllerAxisEvent& e, StickLean& lean)
{
    bool across = e.axis == SDL_CONTROLLER_AXIS_LEFTX;
    if (!across && e.axis != SDL_CONTROLLER_AXIS_LEFTY)
        return std::nullopt;
    int& axis = across ? lean.x : lean.y;
    int before = axis;
    axis = lean_of(before, e.value);
    // The new lean is stored even when no key comes of it; without the return to 0, a second push
    // the same way would look unchanged. A swing straight from 1 to -1 does give a key.
    if (axis == 0 || axis == before)
        return std::nullopt;
    if (across)
        return arrow(axis < 0 ? dos_key::left : dos_key::right);
    return arrow(axis < 0 ? dos_key::up : dos_key::down);
}

}  // namespace

std::optional<DosKey> dos_key_of_controller(const SDL_Event& e, StickLean& lean)
{
    switch (e.type) {
    case SDL_CONTROLLERBUTTONDOWN: return button_key(e.cbutton.button);
    case SDL_CONTROLLERAXISMOTION: return stick_key(e.caxis, lean);
    default: return std::nullopt;
    }
}

GameControllers::~GameControllers()
{
    // Controllers are closed while their subsystem is still running, so this comes before the
    // quit.
    for (auto& [id, opened] : opened_)
        SDL_GameControllerClose(opened.controller);
    if (started_)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void GameControllers::start()
{
    // SDL counts initialisations, so a repeated start must not add one that the destructor's
    // single quit would leave over.
    if (!started_)
        started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

std::optional<DosKey> GameControllers::take(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
            // In an added event `which` is a device index, but in the later events it is the
            // instance id, so the map is keyed by the id.
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            if (!opened_.try_emplace(id, Opened{c, {}}).second)
                SDL_GameControllerClose(c);  // opened already: SDL counts the second opening
        }
        return std::nullopt;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = opened_.find(e.cdevice.which); it != opened_.end()) {
            SDL_GameControllerClose(it->second.controller);
            opened_.erase(it);
        }
        return std::nullopt;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERAXISMOTION: {
        SDL_JoystickID id = e.type == SDL_CONTROLLERBUTTONDOWN ? e.cbutton.which : e.caxis.which;
        if (auto it = opened_.find(id); it != opened_.end())
            return dos_key_of_controller(e, it->second.lean);
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

}  // namespace platform
