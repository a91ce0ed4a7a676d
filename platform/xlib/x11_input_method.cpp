/*
 * Opens an X input method and a context for one window, then turns its key presses into UTF-8
 * text. The locale and modifiers change only during the opening. Without a context, lookups give
 * empty text.
 */
#include "platform/xlib/x11_input_method.h"

#include <X11/Xutil.h>

#include <array>
#include <clocale>
#include <cstdlib>
#include <optional>

#include "platform/xlib/compose_cache.h"

namespace platform::x11 {

bool InputMethod::open(XWindow window)
{
    // Copied, since a later setlocale may overwrite the string returned here.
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
    im_ = XOpenIM(window.display, nullptr, const_cast<char*>(MENU_COMMAND), const_cast<char*>(MENU_COMMAND));
    // The name is non-empty only if XCOMPOSECACHE was unset, so this restores the environment.
    if (!cache.empty())
        unsetenv("XCOMPOSECACHE");
    std::setlocale(LC_ALL, locale.c_str());
    if (modifiers)
        XSetLocaleModifiers(modifiers->c_str());
    if (!im_)
        return false;
    ic_ = XCreateIC(im_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, window.window,
                    XNFocusWindow, window.window, nullptr);
    if (ic_)
        XSetICFocus(ic_);
    return ic_ != nullptr;
}

void InputMethod::close()
{
    // The context belongs to the input method, so it goes first.
    if (ic_)
        XDestroyIC(ic_);
    if (im_)
        XCloseIM(im_);
    forget();
}

void InputMethod::forget()
{
    // With both null, the destructor's close makes no Xlib call.
    ic_ = nullptr;
    im_ = nullptr;
}

std::string InputMethod::text_of(XKeyEvent& event) const
{
    std::array<char, 64> text{};
    KeySym key = NoSymbol;
    Status status = 0;
    if (!ic_)
        return {};
    const int length = Xutf8LookupString(ic_, &event, text.data(), static_cast<int>(text.size()), &key, &status);
    // Text over 64 bytes gives XBufferOverflow and is dropped, as is a lone keysym.
    if ((status != XLookupChars && status != XLookupBoth) || length <= 0)
        return {};
    return std::string(text.data(), static_cast<std::size_t>(length));
}

}  // namespace platform::x11
