// The window's own surface as the frame target: pictures are converted
// straight into it when its pixels are of 32 bits, else made in a staging
// format and converted into its own.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/base/palette.h"
#include "platform/graphics/picture_scaler.h"
#include "platform/sdl/sdl_surface_target.h"

namespace platform {
namespace {

// The pixel format that pictures are made in when the window's own is not
// one of 32 bits; they are then converted into it.
constexpr Uint32 staging_format = SDL_PIXELFORMAT_ARGB8888;

// A new window surface is fresh shared memory: its pages are claimed in one
// call, rather than by a fault each while the first picture is written
// (half the time of a first picture at 1280 x 960). Without the call (a
// kernel before 5.14) they are claimed as before.
void claim_pages(const SDL_Surface& surface)
{
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(surface.pixels) & ~(page - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(surface.pixels) +
                     static_cast<std::uintptr_t>(surface.pitch) * static_cast<std::uintptr_t>(surface.h);
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
}

class SurfaceTarget final : public FrameTarget {
public:
    explicit SurfaceTarget(const SdlWindow& window) : window_(window) {}

    std::optional<gfx::Size> begin(bool& fresh) override;
    void lay_out(gfx::Rect place, gfx::Size picture, int background) override;
    void convert(std::span<const std::uint8_t> pixels, int first, int last) override;
    void send(bool whole) override;

private:
    const SdlWindow& window_;
    SDL_Surface* surface_ = nullptr;
    gfx::Size surface_size_{};
    gfx::Rect place_{};
    PictureScaler scaler_;
    PixelPalette palette_{};                 // the pixel of each colour number
    std::vector<std::uint8_t> staging_;      // for a surface not of 32 bits
    std::vector<SDL_Rect> sent_;             // the rows converted since the last send
};

std::optional<gfx::Size> SurfaceTarget::begin(bool& fresh)
{
    SDL_Surface* surface = SDL_GetWindowSurface(window_.sdl());
    if (surface == nullptr || window_.lost())
        return std::nullopt;
    const gfx::Size size{surface->w, surface->h};
    fresh = surface != surface_ || size != surface_size_;
    if (surface != surface_)
        claim_pages(*surface);
    surface_ = surface;
    surface_size_ = size;
    return size;
}

void SurfaceTarget::lay_out(gfx::Rect place, gfx::Size picture, int background)
{
    SDL_Surface* surface = surface_;
    place_ = place;
    scaler_ = PictureScaler(picture, {place_.width(), place_.height()});
    const bool direct = surface->format->BytesPerPixel == 4;
    SDL_PixelFormat* format = direct ? surface->format : SDL_AllocFormat(staging_format);
    for (std::size_t i = 0; i < palette_.size(); ++i) {
        const auto& c = gfx::standard_palette[gfx::shown_colour(static_cast<int>(i), background)];
        palette_[i] = SDL_MapRGB(format, c.r, c.g, c.b);
    }
    if (!direct)
        SDL_FreeFormat(format);
    staging_.assign(direct ? 0 : static_cast<std::size_t>(place_.width()) * 4 * place_.height(), 0);
    // The bars beside the picture are black; the picture's own pixels are all converted after.
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    const SDL_Rect bars[] = {{0, 0, surface->w, place_.top},
                             {0, place_.bottom + 1, surface->w, surface->h - place_.bottom - 1},
                             {0, place_.top, place_.left, place_.height()},
                             {place_.right + 1, place_.top, surface->w - place_.right - 1, place_.height()}};
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0)
            SDL_FillRect(surface, &bar, black);
}

// Converts source rows first..last into the surface and notes the window
// rows they reached for sending.
void SurfaceTarget::convert(std::span<const std::uint8_t> pixels, int first, int last)
{
    SDL_Surface* surface = surface_;
    const auto [top, bottom] = scaler_.rows_reached(first, last);
    const int pitch = place_.width() * 4;  // of the staging pixels
    const bool direct = surface->format->BytesPerPixel == 4;
    std::uint8_t* origin = direct ? static_cast<std::uint8_t*>(surface->pixels) + place_.top * surface->pitch +
                                        place_.left * 4
                                  : staging_.data();
    scaler_.convert(pixels, palette_, first, last, origin, direct ? surface->pitch : pitch);
    SDL_Rect rows{place_.left, place_.top + top, place_.width(), bottom - top + 1};
    if (!direct)
        SDL_ConvertPixels(rows.w, rows.h, staging_format, staging_.data() + top * pitch, pitch,
                          surface->format->format,
                          static_cast<std::uint8_t*>(surface->pixels) + rows.y * surface->pitch +
                              rows.x * surface->format->BytesPerPixel,
                          surface->pitch);
    if (!sent_.empty() && sent_.back().y + sent_.back().h >= rows.y) {
        SDL_Rect& previous = sent_.back();
        previous.h = std::max(previous.y + previous.h, rows.y + rows.h) - previous.y;
    } else {
        sent_.push_back(rows);
    }
}

void SurfaceTarget::send(bool whole)
{
    if (whole)
        SDL_UpdateWindowSurface(window_.sdl());
    else if (!sent_.empty())
        SDL_UpdateWindowSurfaceRects(window_.sdl(), sent_.data(), static_cast<int>(sent_.size()));
    sent_.clear();
}

}  // namespace

std::unique_ptr<FrameTarget> make_surface_target(const SdlWindow& window)
{
    return std::make_unique<SurfaceTarget>(window);
}

}  // namespace platform
