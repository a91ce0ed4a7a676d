#include "platform/sdl/x11_compose.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "platform/sdl/video_startup.h"

#include <utility>
#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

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
    if (ic_)
        XDestroyIC(ic_);
    if (im_)
        XCloseIM(im_);
    forget();
}

void ComposeAtFirstKey::forget()
{
    if (window_)
        SDL_SetEventFilter(nullptr, nullptr);
    window_ = nullptr;
    ic_ = nullptr;
    im_ = nullptr;
}

// Called as SDL makes each event, in the order of the X events.
int ComposeAtFirstKey::filter(void* self, SDL_Event* event)
{
    return static_cast<ComposeAtFirstKey*>(self)->take(*event);
}

// As SDL opens its own: in the user's locale and with the input method that
// XMODIFIERS names (none: the Compose table's), the program's locale kept.
void ComposeAtFirstKey::open()
{
    opened_ = true;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info))
        return;
    Display* const d = info.info.x11.display;
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    std::optional<std::string> modifiers;
    if (const char* m = XSetLocaleModifiers(nullptr))
        modifiers = m;
    std::setlocale(LC_ALL, "");
    XSetLocaleModifiers("");
    // Only for the opening, so that no command inherits it.
    const std::string cache = compose_cache_to_name();
    if (!cache.empty())
        setenv("XCOMPOSECACHE", cache.c_str(), 1);
    im_ = XOpenIM(d, nullptr, const_cast<char*>(MENU_COMMAND), const_cast<char*>(MENU_COMMAND));
    if (!cache.empty())
        unsetenv("XCOMPOSECACHE");
    std::setlocale(LC_ALL, locale.c_str());
    if (modifiers)
        XSetLocaleModifiers(modifiers->c_str());
    if (!im_)
        return;
    ic_ = XCreateIC(im_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, info.info.x11.window,
                    XNFocusWindow, info.info.x11.window, nullptr);
    if (ic_)
        XSetICFocus(ic_);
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
        dead_key_ = ic_ && XFilterEvent(&e, None);
        return 1;
    }
    // The input method gives a composed character back as a key press of
    // key code 0, which SDL's own lookup finds nothing in.
    if (!ic_ || e.xkey.keycode != 0)
        return 1;
    SDL_Event typed{};
    typed.text.type = SDL_TEXTINPUT;
    typed.text.timestamp = SDL_GetTicks();
    typed.text.windowID = SDL_GetWindowID(window_);
    KeySym key = NoSymbol;
    Status status = 0;
    const int length = Xutf8LookupString(ic_, &e.xkey, typed.text.text, sizeof typed.text.text - 1, &key, &status);
    if ((status == XLookupChars || status == XLookupBoth) && length > 0) {
        typed.text.text[length] = '\0';
        SDL_PushEvent(&typed);
    }
    return 1;
}

}  // namespace platform::x11
