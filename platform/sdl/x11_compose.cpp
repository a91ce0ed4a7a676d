#include "platform/sdl/x11_compose.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <string>
#include <utility>

namespace platform::x11 {

void ComposeAtFirstKey::watch(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    window_ = window;
    SDL_SetEventFilter(filter, this);
}

void ComposeAtFirstKey::close()
{
    method_.close();
    forget();
}

void ComposeAtFirstKey::forget()
{
    if (window_)
        SDL_SetEventFilter(nullptr, nullptr);
    window_ = nullptr;
    method_.forget();
}

// Called as SDL makes each event, in the order of the X events.
int ComposeAtFirstKey::filter(void* self, SDL_Event* event)
{
    return static_cast<ComposeAtFirstKey*>(self)->take(*event);
}

void ComposeAtFirstKey::open()
{
    opened_ = true;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info))
        method_.open({info.info.x11.display, info.info.x11.window});
}

// 1 keeps the event, 0 drops it.
int ComposeAtFirstKey::take(SDL_Event& event)
{
    if (event.type == SDL_TEXTINPUT)
        return std::exchange(dead_key_, false) ? 0 : 1;
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return 1;
    // SDL's own events of the same X event, if any, come next.
    dead_key_ = false;
    XEvent e = event.syswm.msg->msg.x11.event;
    if (e.type != KeyPress)
        return 1;
    if (!opened_) {
        // SDL takes this key as it is, after this event; it may begin a sequence.
        open();
        dead_key_ = method_.opened() && InputMethod::takes(e);
        return 1;
    }
    // The input method gives a composed character back as a key press of
    // key code 0, which SDL's own lookup finds nothing in.
    if (!method_.opened() || e.xkey.keycode != 0)
        return 1;
    const std::string text = method_.text_of(e.xkey);
    if (text.empty() || text.size() >= sizeof SDL_TextInputEvent::text)
        return 1;
    SDL_Event typed{};
    typed.text.type = SDL_TEXTINPUT;
    typed.text.timestamp = SDL_GetTicks();
    typed.text.windowID = SDL_GetWindowID(window_);
    std::copy(text.begin(), text.end(), typed.text.text);
    SDL_PushEvent(&typed);
    return 1;
}

}  // namespace platform::x11
