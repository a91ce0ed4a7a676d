// The graphics operations that a repaint of the menu screen is made of, on
// a 640 x 480 screen with no display.
#include <benchmark/benchmark.h>
#include <algorithm>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <vector>

#include "colors/colors.h"
#include "platform/dos/graphics.h"
#include "platform/dos/runtime.h"
#include "platform/graphics/picture_scaler.h"
#include "shell/menu.h"

namespace {

// Graphics open on the VGA adapter, without a display, started once.
void open_graphics()
{
    if (platform::runtime().picture.screen)
        return;
    platform::runtime().display.reset();
    platform::runtime().settings.adapter = "vga";
    registerfarbgidriver(EGAVGA_DRIVER_FAR);
    registerfarbgifont(SMALL_FONT_FAR);
    int driver = 0, mode = 0;
    initgraph(&driver, &mode, "\\tc");
}

// What a display reads after a picture: its pixels, every fill written.
void look_at_screen() { benchmark::DoNotOptimize(platform::runtime().picture.screen->pixels().data()); }

void BM_Clearviewport(benchmark::State& state)
{
    open_graphics();
    for (auto _ : state) {
        clearviewport();
        look_at_screen();
    }
}
BENCHMARK(BM_Clearviewport);

// The grid box's face.
void BM_Bar(benchmark::State& state)
{
    open_graphics();
    setfillstyle(1, 3);
    for (auto _ : state) {
        bar(79, 118, 553, 413);
        look_at_screen();
    }
}
BENCHMARK(BM_Bar);

// One horizontal and one vertical grid line.
void BM_GridLines(benchmark::State& state)
{
    open_graphics();
    setlinestyle(0, 0, 1);
    setwritemode(0);
    for (auto _ : state) {
        line(79, 177, 553, 177);
        line(158, 118, 158, 413);
    }
}
BENCHMARK(BM_GridLines);

// The double frame of a box.
void BM_Rectangles(benchmark::State& state)
{
    open_graphics();
    setlinestyle(0, 0, 1);
    for (auto _ : state) {
        rectangle(79, 118, 553, 413);
        rectangle(77, 116, 555, 415);
    }
}
BENCHMARK(BM_Rectangles);

void stroked_text(benchmark::State& state, int multx, int divx, int multy, int divy, int x, int y, const char* text)
{
    open_graphics();
    settextstyle(2, 0, 0);
    setusercharsize(multx, divx, multy, divy);
    settextjustify(1, 1);
    for (auto _ : state)
        outtextxy(x, y, text);
}

void BM_Label(benchmark::State& state) { stroked_text(state, 79, 50, 59, 20, 118, 147, "Compiler"); }
BENCHMARK(BM_Label);

void BM_Title(benchmark::State& state) { stroked_text(state, 3, 1, 3, 1, 319, 30, "Main Menu Title"); }
BENCHMARK(BM_Title);

void BM_BitmapText(benchmark::State& state)
{
    open_graphics();
    settextstyle(0, 0, 1);
    settextjustify(1, 1);
    for (auto _ : state)
        outtextxy(539, 469, "<F1> for help");
}
BENCHMARK(BM_BitmapText);

// The whole menu screen of the example menu (examples/menu.dat). Goal:
// within 3 times one clearviewport.
void BM_PaintScreen(benchmark::State& state)
{
    open_graphics();
    X__MAX = getmaxx();
    Y__MAX = getmaxy();
    WIDTH = X__MAX / 8;
    HEIGHT = Y__MAX / 8;
    COLORBG = 7;
    COLORFL = 1;
    COLORFG = 15;
    const char* labels[] = {"Files", "Disk", "Date", "Uptime", "Memory", "Kernel",
                            "User", "Procs", "Who", "Mounts", "Shell"};
    for (auto& box : BOXES)
        box.TEXT[0] = '\0';
    for (std::size_t i = 0; i < std::size(labels); ++i)
        std::snprintf(BOXES[i].TEXT, sizeof BOXES[i].TEXT, "%s", labels[i]);
    std::snprintf(BOXES[29].TEXT, sizeof BOXES[29].TEXT, "Exit");
    std::snprintf(BOXES[29].PATH, sizeof BOXES[29].PATH, "Everyday commands");
    for (auto _ : state) {
        PAINTSCREEN();
        look_at_screen();
    }
}
BENCHMARK(BM_PaintScreen);

// The flash of a chosen cell: save it and put it back inverted.
void BM_InvertCell(benchmark::State& state)
{
    open_graphics();
    std::vector<unsigned char> buffer(imagesize(0, 0, 79, 59));
    for (auto _ : state) {
        getimage(158, 177, 237, 236, buffer.data());
        putimage(158, 177, buffer.data(), 4);
    }
}
BENCHMARK(BM_InvertCell);

// A 640 x 480 picture of mixed colours, and a palette.
struct MixedPicture {
    std::vector<std::uint8_t> shown = std::vector<std::uint8_t>(640 * 480);
    platform::PixelPalette palette{};
    MixedPicture()
    {
        for (std::size_t i = 0; i < shown.size(); ++i)
            shown[i] = static_cast<std::uint8_t>((i * 7 + i / 640 * 3) % 16);
        for (std::uint32_t i = 0; i < 16; ++i)
            palette[i] = 0xFF000000u | (i * 0x10A05u & 0xFFFFFFu);
    }
};

// A whole 640 x 480 picture converted into window pixels: at scale 2, and
// as large as fits on 1366 x 768 and 1920 x 1080 screens. Goal: the fitted
// sizes within 1.5 times scale 2.
void convert_frame(benchmark::State& state, platform::PictureScaler::Vectors vectors)
{
    const gfx::Size from{640, 480}, to{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    const auto [shown, palette] = MixedPicture();
    const platform::PictureScaler scaler(from, to, vectors);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(to.width) * to.height);
    for (auto _ : state) {
        scaler.convert(shown, palette, 0, from.height - 1, reinterpret_cast<std::uint8_t*>(out.data()), to.width * 4);
        benchmark::DoNotOptimize(out.data());
    }
}
void BM_ConvertFrame(benchmark::State& state) { convert_frame(state, platform::PictureScaler::Vectors::widest); }
BENCHMARK(BM_ConvertFrame)->Args({1280, 960})->Args({1024, 768})->Args({1440, 1080});

// The same frame as the X11 window converts it: as many source rows at a
// time as fill a strip of 64 KB, each into the same strip.
void BM_ConvertFrameInStrips(benchmark::State& state)
{
    const gfx::Size from{640, 480}, to{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    const auto [shown, palette] = MixedPicture();
    const platform::PictureScaler scaler(from, to);
    const int pitch = to.width * 4;
    const int strip_rows = std::max(65536 / pitch, (to.height + from.height - 1) / from.height + 1);
    std::vector<std::uint32_t> strip(static_cast<std::size_t>(to.width) * static_cast<std::size_t>(strip_rows));
    const auto rows_of = [&](int a, int b) {
        const auto [top, bottom] = scaler.rows_reached(a, b);
        return bottom - top + 1;
    };
    for (auto _ : state) {
        for (int a = 0; a < from.height;) {
            int b = a;
            while (b < from.height - 1 && rows_of(a, b + 1) <= strip_rows)
                ++b;
            const int top = scaler.rows_reached(a, b).first;
            scaler.convert(shown, palette, a, b,
                           reinterpret_cast<std::uint8_t*>(strip.data()) - static_cast<std::ptrdiff_t>(top) * pitch,
                           pitch);
            benchmark::DoNotOptimize(strip.data());
            a = b + 1;
        }
    }
}
BENCHMARK(BM_ConvertFrameInStrips)->Args({1280, 960})->Args({1024, 768})->Args({1440, 1080});

// The same on processors with 256-bit vectors at most, and with the
// x86-64 baseline's alone.
void BM_ConvertFrameAtMost256Bits(benchmark::State& state)
{
    convert_frame(state, platform::PictureScaler::Vectors::at_most_256_bits);
}
BENCHMARK(BM_ConvertFrameAtMost256Bits)->Args({1024, 768})->Args({1440, 1080});

void BM_ConvertFrameBaseline(benchmark::State& state)
{
    convert_frame(state, platform::PictureScaler::Vectors::baseline);
}
BENCHMARK(BM_ConvertFrameBaseline)->Args({1024, 768})->Args({1440, 1080});

}  // namespace
