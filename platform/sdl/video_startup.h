// What SDL's video start-up is given in the environment besides the user's
// own, only while it starts and the window is made (so that no command
// inherits it), and only where the user has set nothing of the kind:
// - the window's class and instance (X11) and application id (Wayland): the
//   installed command's name, which its desktop entry gives as
//   StartupWMClass;
// - a directory for the compiled Compose table of the X input method, so
//   that each later start maps the table from there instead of reading and
//   compiling it into its own memory;
// - an input method that is not there, where the user names none, so that
//   SDL's X11 video does not read the Compose table as it starts;
// - libXcursor's core cursors, so that the blank pointer is not looked for
//   in the icon themes;
// - no session bus where none is named, so that SDL's D-Bus start does not
//   launch one of its own for the X display (a bus no other program uses).
#pragma once

#include <string>
#include <vector>

namespace platform {

class VideoStartupEnvironment {
public:
    VideoStartupEnvironment();
    ~VideoStartupEnvironment();
    VideoStartupEnvironment(const VideoStartupEnvironment&) = delete;
    VideoStartupEnvironment& operator=(const VideoStartupEnvironment&) = delete;

    // Whether SDL's X11 video starts without an input method, which the
    // window then opens at its first key (x11::ComposeAtFirstKey).
    bool without_input_method() const { return without_input_method_; }

private:
    void set(const char* name, const std::string& value);
    std::vector<const char*> set_;
    bool without_input_method_ = false;
};

}  // namespace platform
