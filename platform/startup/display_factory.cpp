#include <cstdlib>
#include <string_view>

#include "platform/dos/runtime.h"
#include "platform/headless/headless_display.h"
#include "platform/startup/module_loader.h"
#include "platform/startup/startup.h"

namespace platform {

namespace {

// The SDL display's square wave, for the X11 display's tones: its module
// is loaded at the first tone that sounds. Without it every tone is silent.
std::unique_ptr<Speaker> sdl_speaker()
{
    const SdlModule* module = load_sdl_module().module;
    return module ? module->make_speaker() : nullptr;
}

// The window display, made from its module at the first call that needs
// it: a run that ends before a window is asked for loads none. Until then
// close, finish_close and place_pointer have nothing to do, as for a
// display not yet open. A module that cannot be loaded makes open fail
// with why, and any other call ask for the end with it. Where the X11
// display cannot open its X display, the SDL display is made instead,
// which tries X11 and then Wayland, and says what it tried.
class DisplayFromModule final : public Display {
public:
    DisplayFromModule(const Settings& settings, Input& input, Picture& picture, WindowBackend backend)
        : settings_(settings), input_(input), picture_(picture), backend_(backend)
    {
    }

    std::optional<std::string> open(gfx::Size size) override
    {
        if (Display* d = made())
            return d->open(size);
        return problem();
    }
    void close() override
    {
        if (display_)
            display_->close();
    }
    void finish_close() override
    {
        if (display_)
            display_->finish_close();
    }
    void serve(InputRequest request) override
    {
        if (Display* d = made_or_end())
            d->serve(request);
    }
    void sleep(int ms) override
    {
        if (Display* d = made_or_end())
            d->sleep(ms);
    }
    void tone(int hz) override
    {
        if (display_ || hz != 0)
            if (Display* d = made_or_end())
                d->tone(hz);
    }
    void place_pointer(gfx::Point at, bool follow_host) override
    {
        if (display_)
            display_->place_pointer(at, follow_host);
    }
    void serve_text(const WaitSet& waits) override
    {
        if (Display* d = made_or_end())
            d->serve_text(waits);
    }

private:
    Display* made()
    {
        if (!display_ && backend_ == WindowBackend::x11) {
            const X11Module* module = load_x11_module().module;
            if (!module)
                return nullptr;
            display_ = module->make_display(settings_, input_, picture_, sdl_speaker);
            if (!display_)
                backend_ = WindowBackend::sdl;
        }
        if (!display_)
            if (const SdlModule* module = load_sdl_module().module)
                display_ = module->make_display(settings_, input_, picture_);
        return display_.get();
    }
    const std::string& problem() const
    {
        return backend_ == WindowBackend::x11 ? load_x11_module().problem : load_sdl_module().problem;
    }
    Display* made_or_end()
    {
        Display* d = made();
        if (!d && !input_.end_request)
            input_.end_request = EndRequest{ExitStatus::ended, problem()};
        return d;
    }

    const Settings settings_;
    Input& input_;
    Picture& picture_;
    WindowBackend backend_;
    std::unique_ptr<Display> display_;
};

// The first of a list of names such as SDL_VIDEODRIVER's, "x11,wayland".
std::string_view first_named(std::string_view list) { return list.substr(0, list.find(',')); }

}  // namespace

WindowBackend window_backend(const Settings& settings, const char* x_display, const char* video_driver)
{
    const bool on_x = x_display != nullptr && *x_display != '\0' &&
                      (video_driver == nullptr || *video_driver == '\0' || first_named(video_driver) == "x11");
    return on_x && !settings.kiosk ? WindowBackend::x11 : WindowBackend::sdl;
}

std::unique_ptr<Display> make_display(const Settings& settings)
{
    if (settings.display == DisplayKind::headless)
        return make_headless_display(settings, runtime().input, runtime().picture);
    return std::make_unique<DisplayFromModule>(
        settings, runtime().input, runtime().picture,
        window_backend(settings, std::getenv("DISPLAY"), std::getenv("SDL_VIDEODRIVER")));
}

}  // namespace platform
