#include "platform/sdl/sdl_display.h"

#include <SDL.h>

#include <string>

#include "platform/sdl/sdl_events.h"
#include "platform/sdl/sdl_surface_target.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/square_wave.h"
#include "platform/window/window_display.h"
#include "platform/xlib/x11_presenter.h"
#include "platform/xlib/x11_session.h"

namespace platform {
namespace {

// Keys and button presses that came before the menu was painted (a second
// Enter at the wait prompt, say) choose nothing: a button held down through
// them is seen up until it is released.
void drop_keys_and_buttons(Input& input)
{
    input.keys = {};
    PointerInput& pointer = input.pointer;
    pointer.latched = 0;
    pointer.swallowed |= pointer.held;
    pointer.presses = {};
    pointer.releases = {};
}

// The window, its events and its speaker: the waits take SDL's events
// through this display's EventSource side.
class SdlDisplay final : public WindowDisplay, x11::ConnectionLoss {
public:
    SdlDisplay(const Settings& settings, Input& input, Picture& picture)
        : WindowDisplay(settings, input, picture, window_),
          window_(settings),
          events_(window_, input, picture, settings, open_)
    {
        presenter_.use(make_surface_target(window_));
    }
    ~SdlDisplay() override;

    void tone(int hz) override { speaker_.play(hz); }
    void place_pointer(gfx::Point at, bool follow_host) override;

private:
    std::optional<std::string> make_window(gfx::Size size) override;
    void opened() override { drop_early_input_ = settings_.kiosk; }
    void serving(InputRequest request) override;

    bool made() const override { return window_.made(); }
    bool lost() const override { return window_.lost(); }
    int descriptor() const override { return window_.x_connection(); }
    // The events wait in SDL's queue: a wait without an event to fill in takes none.
    bool wait(int ms) override { return SDL_WaitEventTimeout(nullptr, ms) != 0; }
    bool take() override;
    bool handle(const SDL_Event& e);

    void connection_lost(const std::string& display, bool server_runs) override;

    SquareWave speaker_;
    SdlWindow window_;
    EventTranslator events_;

    bool connection_ended_ = false;  // told once: Xlib may tell again as the program goes on
    bool drop_early_input_ = false;  // kiosk use: graphics opened, and the menu's first poll is still to come
};

SdlDisplay::~SdlDisplay()
{
    // A lost connection is not spoken to again: the process is ending.
    if (window_.made() && !window_.lost())
        finish_close();
    // The frames' target goes before the window and its connection do.
    presenter_.use(nullptr);
}

// The server went away: the program ends at the next input service, as
// when the window is closed.
void SdlDisplay::connection_lost(const std::string& display, bool server_runs)
{
    if (connection_ended_)
        return;
    connection_ended_ = true;
    open_ = false;
    const EndRequest ending = x11::ending_of_lost_connection(display, server_runs);
    end_with_window(window_, input_, ending.status, ending.message);
}

std::optional<std::string> SdlDisplay::make_window(gfx::Size size)
{
    if (auto error = window_.create(size, *this))
        return error;
    // On X11 the frames go to the server without a window surface.
    if (const x11::XWindow x = window_.x_window(); x.display != nullptr)
        if (auto x11 = make_x11_target(x.display, x.window, [this]() -> std::optional<gfx::Size> {
                if (window_.lost())
                    return std::nullopt;
                gfx::Size now{};
                SDL_GetWindowSize(window_.sdl(), &now.width, &now.height);
                return now;
            }))
            presenter_.use(std::move(x11));
    events_.start();
    return std::nullopt;
}

// The first poll after graphics opened comes once the menu is painted:
// what the host sent before it is dropped.
void SdlDisplay::serving(InputRequest request)
{
    if (drop_early_input_ && request != InputRequest::mouse_other) {
        drop_early_input_ = false;
        waits_.take_events();
        drop_keys_and_buttons(input_);
    }
}

bool SdlDisplay::take()
{
    bool input = false;
    SDL_Event e;
    while (!window_.lost() && SDL_PollEvent(&e) != 0)
        input = handle(e) || input;
    return input;
}

bool SdlDisplay::handle(const SDL_Event& e)
{
    bool exposed = false;
    const bool input = events_.handle(e, exposed);
    if (exposed)
        presenter_.resend();
    if (window_.lost())
        open_ = false;
    return input;
}

// Where a program cannot move the host's pointer (Wayland), the drawn one
// may go where the host's is.
void SdlDisplay::place_pointer(gfx::Point at, bool follow_host)
{
    if (window_.lost() || !open_)
        return;
    if (window_.on_x11()) {
        window_.warp_pointer(at);
        return;
    }
    if (follow_host)
        if (const auto host = window_.host_pointer())
            input_.pointer.move_to(*host);
}

}  // namespace

std::unique_ptr<Display> make_sdl_display(const Settings& settings, Input& input, Picture& picture)
{
    return std::make_unique<SdlDisplay>(settings, input, picture);
}

}  // namespace platform
