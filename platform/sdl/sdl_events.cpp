#include "platform/sdl/sdl_events.h"

#include <SDL_syswm.h>

#include <vector>

#include "platform/input/host_keys.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/xlib/x11_session.h"

namespace platform {
namespace {

unsigned button_bit(Uint8 sdl_button)
{
    switch (sdl_button) {
    case SDL_BUTTON_LEFT: return left_button;
    case SDL_BUTTON_RIGHT: return right_button;
    case SDL_BUTTON_MIDDLE: return middle_button;
    default: return 0;
    }
}

}  // namespace

void end_with_window(SdlWindow& window, Input& input, ExitStatus status, const std::string& message)
{
    window.mark_lost();
    input.end_request = EndRequest{status, message};
}

EventTranslator::EventTranslator(SdlWindow& window, Input& input, const Picture& picture, const Settings& settings,
                                 const bool& graphics_open)
    : window_(window), input_(input), picture_(picture), kiosk_(settings.kiosk), graphics_open_(graphics_open)
{
}

void EventTranslator::start()
{
    if (kiosk_)
        controllers_.start();
}

void EventTranslator::push_key(DosKey key)
{
    if (key.extended)
        input_.keys.push_extended(key.code);
    else
        input_.keys.push_ordinary(key.code);
}

bool EventTranslator::handle(const SDL_Event& e, bool& exposed)
{
    switch (e.type) {
    case SDL_QUIT: return request_close();
    case SDL_WINDOWEVENT: return window_event(e.window, exposed);
    case SDL_KEYDOWN: return key_down(e.key);
    case SDL_TEXTINPUT: return text_input(e.text);
    case SDL_MOUSEMOTION: return mouse_motion(e.motion);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return mouse_button(e.button);
    case SDL_MOUSEWHEEL: return mouse_wheel(e.wheel);
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: return finger(e.tfinger);
    case SDL_SYSWMEVENT:
        if (e.syswm.msg->subsystem != SDL_SYSWM_X11 ||
            !x11::window_destroyed(e.syswm.msg->msg.x11.event, window_.x_window().window))
            return false;
        end_with_window(window_, input_, ExitStatus::ended_from_outside, "the window was destroyed by another program");
        return true;
    default: {
        // Keys of game controllers, while graphics is open.
        auto key = controllers_.take(e);
        if (key && graphics_open_)
            push_key(*key);
        return key && graphics_open_;
    }
    }
}

// Closing the window ends the program as Esc does, at the next input
// service; in kiosk use it ends nothing.
bool EventTranslator::request_close()
{
    if (kiosk_)
        return false;
    input_.end_request = EndRequest{ExitStatus::ended, ""};
    return true;
}

bool EventTranslator::window_event(const SDL_WindowEvent& e, bool& exposed)
{
    switch (e.event) {
    // In kiosk use, whatever hid the window or changed its size is undone.
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: window_.look_at_screen(); return false;
    case SDL_WINDOWEVENT_CLOSE: return request_close();
    // A new size shows in the window's surface, which the presenter compares.
    case SDL_WINDOWEVENT_EXPOSED: exposed = true; return false;
    default: return false;
    }
}

bool EventTranslator::key_down(const SDL_KeyboardEvent& e)
{
    const HostKeyPress press = host_key_press_of(e.keysym);
    if (is_fullscreen_toggle(press)) {
        if (!e.repeat)
            window_.toggle_full_screen();
        return false;
    }
    if (on_text_screen()) {
        auto key = terminal_key_of(press);
        if (key)
            input_.terminal_keys.push_back(*key);
        return key.has_value();
    }
    auto key = dos_key_of(press);
    if (!key)
        return false;
    push_key(*key);
    return true;
}

bool EventTranslator::text_input(const SDL_TextInputEvent& e)
{
    if (on_text_screen()) {
        auto keys = terminal_keys_of_text(e.text);
        input_.terminal_keys.insert(input_.terminal_keys.end(), keys.begin(), keys.end());
        return !keys.empty();
    }
    auto codes = dos_codes_of_text(e.text);
    for (int code : codes)
        input_.keys.push_ordinary(code);
    return !codes.empty();
}

// Nobody reads the mouse on the text screen: a click there (to give the
// window the focus, say) must not choose a cell once the menu is back.
bool EventTranslator::mouse_motion(const SDL_MouseMotionEvent& e)
{
    if (e.which == SDL_TOUCH_MOUSEID || on_text_screen())
        return false;  // touch comes as finger events
    input_.pointer.move_to(window_.screen_point_at(static_cast<float>(e.x), static_cast<float>(e.y)));
    return true;
}

bool EventTranslator::mouse_button(const SDL_MouseButtonEvent& e)
{
    unsigned bit = button_bit(e.button);
    if (e.which == SDL_TOUCH_MOUSEID || bit == 0 || on_text_screen())
        return false;
    PointerInput& pointer = input_.pointer;
    pointer.move_to(window_.screen_point_at(static_cast<float>(e.x), static_cast<float>(e.y)));
    if (e.type == SDL_MOUSEBUTTONDOWN)
        pointer.press(bit);
    else
        pointer.release(bit);
    return true;
}

// The wheel scrolls the text screen's lines; the menu has no use for it.
bool EventTranslator::mouse_wheel(const SDL_MouseWheelEvent& e)
{
    if (e.which == SDL_TOUCH_MOUSEID || !on_text_screen())
        return false;
    auto keys = terminal_keys_of_wheel(e.y);
    input_.terminal_keys.insert(input_.terminal_keys.end(), keys.begin(), keys.end());
    return !keys.empty();
}

// A touch is the left button at the finger's place.
bool EventTranslator::finger(const SDL_TouchFingerEvent& e)
{
    if (on_text_screen())
        return false;
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_.sdl(), &w, &h);
    PointerInput& pointer = input_.pointer;
    pointer.move_to(window_.screen_point_at(e.x * static_cast<float>(w), e.y * static_cast<float>(h)));
    if (e.type == SDL_FINGERDOWN)
        pointer.press(left_button);
    else if (e.type == SDL_FINGERUP)
        pointer.release(left_button);
    return true;
}

}  // namespace platform
