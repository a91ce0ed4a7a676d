// The X input method that composes a dead key and a letter into one
// character, from the locale's Compose table. Reading the table takes a
// start-up about 10 ms (and 0.7 MB of memory) where libX11 keeps no
// compiled copy of it, as for root: a window opens it at its first key
// pressed rather than as it starts.
#pragma once

#include <X11/Xlib.h>

#include <string>

#include "platform/xlib/x11_session.h"

namespace platform::x11 {

class InputMethod {
public:
    InputMethod() = default;
    ~InputMethod() { close(); }
    InputMethod(const InputMethod&) = delete;
    InputMethod& operator=(const InputMethod&) = delete;

    // Opens it for the window: in the user's locale and with the input
    // method that XMODIFIERS names (none: the Compose table's), the
    // program's locale kept. False when there is none.
    bool open(XWindow window);
    // Before the window and its connection go.
    void close();
    // The connection has ended: the input method is not spoken to again.
    void forget();
    bool opened() const { return ic_ != nullptr; }

    // Whether the input method takes this event (a key of a sequence being
    // composed): it is then no one else's.
    static bool takes(XEvent& event) { return XFilterEvent(&event, None) != 0; }
    // The text a key press types, in UTF-8; a composed character comes as a
    // key press of key code 0.
    std::string text_of(XKeyEvent& event) const;

private:
    XIM im_ = nullptr;
    XIC ic_ = nullptr;
};

}  // namespace platform::x11
