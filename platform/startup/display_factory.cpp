#include "platform/dos/runtime.h"
#include "platform/headless/headless_display.h"
#include "platform/startup/sdl_module_loader.h"
#include "platform/startup/startup.h"

namespace platform {

namespace {

// The SDL display, made from its module at the first call that needs it:
// a run that ends before a window is asked for loads no SDL. Until then
// close, finish_close and place_pointer have nothing to do, as for an SDL
// display not yet open. A module that cannot be loaded makes open fail
// with why, and any other call ask for the end with it.
class DisplayFromModule final : public Display {
public:
    DisplayFromModule(const Settings& settings, Input& input, Picture& picture)
        : settings_(settings), input_(input), picture_(picture)
    {
    }

    std::optional<std::string> open(gfx::Size size) override
    {
        if (Display* d = made())
            return d->open(size);
        return load_sdl_module().problem;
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
        if (!display_)
            if (const SdlModule* module = load_sdl_module().module)
                display_ = module->make_display(settings_, input_, picture_);
        return display_.get();
    }
    Display* made_or_end()
    {
        Display* d = made();
        if (!d && !input_.end_request)
            input_.end_request = EndRequest{ExitStatus::ended, load_sdl_module().problem};
        return d;
    }

    const Settings settings_;
    Input& input_;
    Picture& picture_;
    std::unique_ptr<Display> display_;
};

}  // namespace

std::unique_ptr<Display> make_display(const Settings& settings)
{
    if (settings.display == DisplayKind::headless)
        return make_headless_display(settings, runtime().input, runtime().picture);
    return std::make_unique<DisplayFromModule>(settings, runtime().input, runtime().picture);
}

}  // namespace platform
