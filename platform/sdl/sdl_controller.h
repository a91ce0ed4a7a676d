// Game controllers in kiosk use: their directions and first button give
// the keys that move the pointer from cell to cell and click (kiosk.h).
#pragma once

#include <SDL.h>

#include <map>
#include <optional>

#include "platform/input/host_keys.h"

namespace platform {

// Where a controller's left stick leans on each axis: -1, 0 or 1.
struct StickLean {
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(StickLean, StickLean) = default;
};

// The key that a controller event gives: the D-pad's directions, and the
// left stick's each time it leans out from the centre, as the arrow keys;
// the first button (A, the lowest face button) as Enter. Nothing for any
// other event. `lean` is where that controller's stick leaned before the
// event, and is brought up to date.
std::optional<DosKey> dos_key_of_controller(const SDL_Event& e, StickLean& lean);

// The controllers plugged in: opened as they come (those plugged in at the
// start come so too) and closed as they go.
class GameControllers {
public:
    GameControllers() = default;
    ~GameControllers();
    GameControllers(const GameControllers&) = delete;
    GameControllers& operator=(const GameControllers&) = delete;

    // SDL's game controller support; without it no controller is opened.
    void start();
    // Any event: a controller plugged in or out is opened or closed; the key
    // a controller's event gives.
    std::optional<DosKey> take(const SDL_Event& e);

private:
    struct Opened {
        SDL_GameController* controller;
        StickLean lean;
    };
    std::map<SDL_JoystickID, Opened> opened_;
    bool started_ = false;
};

}  // namespace platform
