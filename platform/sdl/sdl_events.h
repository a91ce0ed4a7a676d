// The SDL display's events: the host's keys, mouse, touch and game
// controllers translated into the program's input, and the window's
// requests (closed, exposed, switched, destroyed) handed on.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/graphics/picture.h"
#include "platform/input/input_state.h"
#include "platform/sdl/sdl_controller.h"
#include "platform/sdl/sdl_window.h"
#include "platform/settings/ending.h"
#include "platform/settings/settings.h"

namespace platform {

// Whether the window shows the text screen: graphics is closed, and there is one.
inline bool shows_text_screen(const SdlWindow& window, bool graphics_open, const Picture& picture)
{
    return !graphics_open && window.made() && picture.has_text();
}

// The window can no longer be shown: the program ends at the next input service.
void end_with_window(SdlWindow& window, Input& input, ExitStatus status, const std::string& message);

class EventTranslator {
public:
    // graphics_open: the display's own, whether the menu reads keys and the mouse.
    EventTranslator(SdlWindow& window, Input& input, const Picture& picture, const Settings& settings,
                    const bool& graphics_open);

    // Kiosk use: game controllers' keys too.
    void start();
    // One host event into the input; true for input. An exposed window is
    // told in `exposed`.
    bool handle(const SDL_Event& e, bool& exposed);

private:
    bool on_text_screen() const { return shows_text_screen(window_, graphics_open_, picture_); }
    bool request_close();
    bool window_event(const SDL_WindowEvent& e, bool& exposed);
    bool key_down(const SDL_KeyboardEvent& e);
    bool text_input(const SDL_TextInputEvent& e);
    bool mouse_motion(const SDL_MouseMotionEvent& e);
    bool mouse_button(const SDL_MouseButtonEvent& e);
    bool mouse_wheel(const SDL_MouseWheelEvent& e);
    bool finger(const SDL_TouchFingerEvent& e);
    void push_key(DosKey key);

    SdlWindow& window_;
    Input& input_;
    const Picture& picture_;
    const bool kiosk_;
    const bool& graphics_open_;
    GameControllers controllers_;  // kiosk use only
};

}  // namespace platform
