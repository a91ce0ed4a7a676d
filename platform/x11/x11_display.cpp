#include "platform/x11/x11_display.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <bitset>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/host_keys.h"
#include "platform/window/window_display.h"
#include "platform/x11/x11_keys.h"
#include "platform/x11/x11_window.h"
#include "platform/xlib/x11_input_method.h"
#include "platform/xlib/x11_presenter.h"
#include "platform/xlib/x11_session.h"

namespace platform {
namespace {

unsigned button_bit(unsigned int button)
{
    switch (button) {
    case Button1: return left_button;
    case Button2: return middle_button;
    case Button3: return right_button;
    default: return 0;
    }
}

// The text of a key press without an input method: Latin-1, as UTF-8.
std::string latin1_text(XKeyEvent& e)
{
    char bytes[32];
    const int length = XLookupString(&e, bytes, sizeof bytes, nullptr, nullptr);
    std::string utf8;
    for (int i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

// A TrueColor visual whose pixels the frames are made in: the screen's
// own, or one of depth 24.
bool frame_visual(::Display* d, XVisualInfo& found)
{
    const int screen = DefaultScreen(d);
    Visual* standard = DefaultVisual(d, screen);
    if (standard->c_class == TrueColor && takes_x11_frames(d, *standard, DefaultDepth(d, screen))) {
        found = {};
        found.visual = standard;
        found.visualid = XVisualIDFromVisual(standard);
        found.screen = screen;
        found.depth = DefaultDepth(d, screen);
        found.c_class = TrueColor;
        return true;
    }
    return XMatchVisualInfo(d, screen, 24, TrueColor, &found) != 0 && takes_x11_frames(d, *found.visual, 24);
}

// The window, its events and the speaker made at the first tone: the waits
// take the X events through this display's EventSource side.
class X11Display final : public WindowDisplay, x11::ConnectionLoss {
public:
    X11Display(const Settings& settings, Input& input, Picture& picture, ::Display* display,
               const XVisualInfo& visual, SpeakerMaker speaker)
        : WindowDisplay(settings, input, picture, window_),
          window_(settings, display, visual),
          make_speaker_(std::move(speaker))
    {
    }
    ~X11Display() override;

    void tone(int hz) override;
    void place_pointer(gfx::Point at, bool) override;

private:
    std::optional<std::string> make_window(gfx::Size size) override;

    bool made() const override { return window_.made(); }
    bool lost() const override { return window_.lost(); }
    int descriptor() const override { return window_.made() ? ConnectionNumber(window_.x_window().display) : -1; }
    bool wait(int ms) override;
    bool take() override;
    bool handle(XEvent& e);
    bool key_press(XKeyEvent& e);
    bool button(const XButtonEvent& e);
    bool end(ExitStatus status, const std::string& message);

    void connection_lost(const std::string& display, bool server_runs) override;

    X11Window window_;
    x11::InputMethod method_;
    bool method_tried_ = false;  // the input method is opened at the first key
    std::bitset<256> keys_down_;  // by key code: a press of a key held down is a repeat
    SpeakerMaker make_speaker_;
    std::unique_ptr<Speaker> speaker_;
    bool speaker_tried_ = false;
    bool connection_ended_ = false;  // told once: Xlib may tell again as the program goes on
};

X11Display::~X11Display()
{
    if (window_.lost()) {
        method_.forget();
    } else if (window_.made()) {
        finish_close();
        method_.close();
    }
    // The frames' pixmap goes before the connection does.
    presenter_.use(nullptr);
}

// Silence before the first tone makes no speaker.
void X11Display::tone(int hz)
{
    if (!speaker_ && hz > 0 && !speaker_tried_) {
        speaker_tried_ = true;
        speaker_ = make_speaker_();
    }
    if (speaker_)
        speaker_->play(hz);
}

void X11Display::place_pointer(gfx::Point at, bool)
{
    if (!window_.lost() && open_)
        window_.warp_pointer(at);
}

std::optional<std::string> X11Display::make_window(gfx::Size size)
{
    if (auto error = window_.create(size, *this))
        return error;
    const x11::XWindow x = window_.x_window();
    presenter_.use(make_x11_target(x.display, x.window, [this]() -> std::optional<gfx::Size> {
        if (window_.lost())
            return std::nullopt;
        return window_.size();
    }));
    return std::nullopt;
}

// Events already read wait in Xlib's queue, which the descriptor does not tell of.
bool X11Display::wait(int ms)
{
    if (window_.lost())
        return false;
    ::Display* const d = window_.x_window().display;
    if (XPending(d) > 0)
        return true;
    pollfd connection{ConnectionNumber(d), POLLIN, 0};
    return ::poll(&connection, 1, ms) > 0;
}

bool X11Display::take()
{
    ::Display* const d = window_.x_window().display;
    bool input = false;
    while (!window_.lost() && XPending(d) > 0) {
        XEvent e;
        XNextEvent(d, &e);
        input = handle(e) || input;
    }
    return input;
}

bool X11Display::end(ExitStatus status, const std::string& message)
{
    window_.mark_lost();
    open_ = false;
    input_.end_request = EndRequest{status, message};
    return true;
}

// The server went away: the program ends at the next input service, as
// when the window is closed.
void X11Display::connection_lost(const std::string& display, bool server_runs)
{
    if (std::exchange(connection_ended_, true))
        return;
    const EndRequest ending = x11::ending_of_lost_connection(display, server_runs);
    end(ending.status, ending.message);
}

bool X11Display::handle(XEvent& e)
{
    // A key of a sequence the input method composes is its own.
    if (method_.opened() && x11::InputMethod::takes(e))
        return false;
    const ::Window self = window_.x_window().window;
    switch (e.type) {
    case KeyPress: return key_press(e.xkey);
    case KeyRelease: keys_down_.reset(e.xkey.keycode % keys_down_.size()); return false;
    // Without XInput 2 the server gives a touch as the core pointer's
    // motion and first button: a tap is a click of the left button.
    case ButtonPress:
    case ButtonRelease: return button(e.xbutton);
    // Nobody reads the mouse on the text screen.
    case MotionNotify:
        if (on_text_screen())
            return false;
        input_.pointer.move_to(window_.screen_point_at(e.xmotion.x, e.xmotion.y));
        return true;
    case Expose:
        if (e.xexpose.count == 0)
            presenter_.resend();
        return false;
    // A new size shows at the next present, which the target compares; a
    // new place may be on another monitor.
    case ConfigureNotify:
        if (e.xconfigure.window == self) {
            window_.resized({e.xconfigure.width, e.xconfigure.height});
            window_.follow_monitor();
        }
        return false;
    case MappingNotify: XRefreshKeyboardMapping(&e.xmapping); return false;
    // Closing the window ends the program as Esc does, at the next input service.
    case ClientMessage:
        if (static_cast<Atom>(e.xclient.data.l[0]) != window_.delete_message())
            return false;
        input_.end_request = EndRequest{ExitStatus::ended, ""};
        return true;
    case DestroyNotify:
        if (!x11::window_destroyed(e, self))
            return false;
        return end(ExitStatus::ended_from_outside, "the window was destroyed by another program");
    default: return false;
    }
}

bool X11Display::button(const XButtonEvent& e)
{
    // The wheel scrolls the text screen's lines; the menu has no use for it.
    if (e.button == Button4 || e.button == Button5) {
        if (!on_text_screen() || e.type != ButtonPress)
            return false;
        auto keys = terminal_keys_of_wheel(e.button == Button4 ? 1 : -1);
        input_.terminal_keys.insert(input_.terminal_keys.end(), keys.begin(), keys.end());
        return !keys.empty();
    }
    const unsigned bit = button_bit(e.button);
    if (bit == 0 || on_text_screen())
        return false;
    PointerInput& pointer = input_.pointer;
    pointer.move_to(window_.screen_point_at(e.x, e.y));
    if (e.type == ButtonPress)
        pointer.press(bit);
    else
        pointer.release(bit);
    return true;
}

// The input method is opened at the first key, which it takes in too.
bool X11Display::key_press(XKeyEvent& e)
{
    if (!std::exchange(method_tried_, true)) {
        method_.open(window_.x_window());
        XEvent again{};
        again.xkey = e;
        if (method_.opened() && x11::InputMethod::takes(again))
            return false;
    }
    const bool repeat = keys_down_.test(e.keycode % keys_down_.size());
    keys_down_.set(e.keycode % keys_down_.size());
    const HostKeyPress press = host_key_press_of(XLookupKeysym(&e, 0), e.state);
    if (is_fullscreen_toggle(press)) {
        if (!repeat)
            window_.toggle_full_screen();
        return false;
    }
    const std::string text = method_.opened() ? method_.text_of(e) : latin1_text(e);
    if (on_text_screen()) {
        const std::vector<TerminalKey> keys = terminal_keys_of_key_and_text(press, text);
        input_.terminal_keys.insert(input_.terminal_keys.end(), keys.begin(), keys.end());
        return !keys.empty();
    }
    const std::vector<DosKey> keys = dos_keys_of_key_and_text(press, text);
    for (const DosKey& key : keys)
        if (key.extended)
            input_.keys.push_extended(key.code);
        else
            input_.keys.push_ordinary(key.code);
    return !keys.empty();
}

}  // namespace

std::unique_ptr<Display> make_x11_display(const Settings& settings, Input& input, Picture& picture,
                                          SpeakerMaker speaker)
{
    x11::report_protocol_errors();
    ::Display* d = XOpenDisplay(nullptr);
    if (d == nullptr)
        return nullptr;
    XVisualInfo visual{};
    if (!frame_visual(d, visual)) {
        XCloseDisplay(d);
        return nullptr;
    }
    // A key held down repeats as presses alone, without releases between.
    XkbSetDetectableAutoRepeat(d, True, nullptr);
    return std::make_unique<X11Display>(settings, input, picture, d, visual, std::move(speaker));
}

}  // namespace platform
