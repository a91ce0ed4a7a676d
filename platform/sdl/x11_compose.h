// The X input method for an SDL window: SDL's video is started without an
// input method of its own, and this one is opened at the first key pressed
// in the window, which it then takes in too. From then on SDL hands each
// key to it before anything else; a character it composes comes back as a
// key press that SDL passes on, and is typed as SDL types its own
// (SDL_TEXTINPUT).
#pragma once

#include <SDL.h>

#include "platform/xlib/x11_input_method.h"

namespace platform::x11 {

class ComposeAtFirstKey {
public:
    ComposeAtFirstKey() = default;
    ~ComposeAtFirstKey() { close(); }
    ComposeAtFirstKey(const ComposeAtFirstKey&) = delete;
    ComposeAtFirstKey& operator=(const ComposeAtFirstKey&) = delete;

    // From now on the window's keys are watched (as SDL's events are made,
    // SDL_SYSWMEVENT being on); nothing off X11.
    void watch(SDL_Window* window);
    // Closes the input method, before the window and its connection go.
    void close();
    // The connection has ended: the input method is not spoken to again.
    void forget();

private:
    static int filter(void* self, SDL_Event* event);
    int take(SDL_Event& event);
    void open();

    SDL_Window* window_ = nullptr;
    bool opened_ = false;     // the opening has been tried
    bool dead_key_ = false;   // the first key began a sequence: SDL's own text of it is no character
    InputMethod method_;
};

}  // namespace platform::x11
