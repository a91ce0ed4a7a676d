// The graphics library over the platform's screen. All drawing settings are
// process-wide and inherited, as the launcher expects; initgraph resets them.
#include "platform/dos/graphics.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>
#include <string>
#include <string_view>

#include "platform/base/code_page_437.h"
#include "platform/base/constants.h"
#include "platform/dos/runtime.h"
#include "platform/graphics/raster.h"
#include "platform/settings/ending_messages.h"
#include "platform/settings/trace.h"

// The program's own driver and font: tagged objects that registration recognises.
const char EGAVGA_DRIVER_FAR[] = "EGA/VGA screen driver";
const char SMALL_FONT_FAR[] = "small stroked font";

namespace {

using gfx::Point;
using gfx::Rect;

// Result codes, numbered as the DOS graphics library numbers them.
enum Result : int {
    ok = 0,
    not_detected = -2,
    driver_not_found = -3,
    invalid_driver = -4,
    font_not_found = -8,
    bad_argument = -11,
    invalid_font = -13,
};

// Driver numbers, and the highest mode that detection chooses for each.
constexpr int ega_driver = 3;
constexpr int vga_driver = 9;
constexpr int small_font = 2;

struct Adapter {
    std::string_view name;
    int driver;
    int highest_mode;
    gfx::Size size;
};
constexpr Adapter egavga_adapters[] = {
    {"vga", vga_driver, 2, platform::vga_screen},
    {"ega", ega_driver, 1, platform::ega_screen},
};

using platform::DrawingSettings;
constexpr int left_text = DrawingSettings::left_text, right_text = DrawingSettings::right_text;
constexpr int bottom_text = DrawingSettings::bottom_text, top_text = DrawingSettings::top_text;

constexpr int empty_fill = 0;
constexpr int last_solid_fill = 11;  // the hatched patterns are filled solid
constexpr int max_char_size = 10;

// The message of each result code, unless a failure gave its own.
struct Message {
    int code;
    const char* text;
};
constexpr Message fixed_messages[] = {
    {ok, "No error"},
    {not_detected, "Graphics hardware not detected"},
    {driver_not_found, "Device driver file not found"},
    {invalid_driver, "Invalid device driver file"},
    {font_not_found, "Font file not found"},
    {bad_argument, "Invalid graphics argument"},
    {invalid_font, "Invalid font file"},
};

platform::GraphicsLibrary& lib() { return platform::runtime().graphics; }

gfx::Screen* screen() { return platform::runtime().picture.screen.get(); }

void fail(int code) { lib().result = code; }

void fail(int code, std::string message)
{
    lib().messages[code] = std::move(message);
    lib().result = code;
}

std::string upper(std::string_view s)
{
    std::string u(s);
    for (char& c : u)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// Writes one span of a line or rectangle in the drawing colour and write mode.
void write_span(Rect span)
{
    const DrawingSettings& set = lib().set;
    if (set.exclusive_or)
        screen()->xor_fill(span, set.colour);
    else
        screen()->fill(span, set.colour);
}

}  // namespace

int registerfarbgidriver(const void* driver)
{
    if (driver != EGAVGA_DRIVER_FAR) {
        fail(invalid_driver);
        return invalid_driver;
    }
    lib().driver_registered = true;
    return vga_driver;
}

int registerfarbgifont(const void* font)
{
    if (font != SMALL_FONT_FAR) {
        fail(invalid_font);
        return invalid_font;
    }
    lib().font_registered = true;
    return small_font;
}

void initgraph(int* graphdriver, int* graphmode, const char* /*pathtodriver: no driver files are read*/)
{
    platform::GraphicsLibrary& l = lib();
    platform::Runtime& rt = platform::runtime();
    const auto failed = [&](int code, std::string message) {
        fail(code, std::move(message));
        if (graphdriver)
            *graphdriver = code;
    };

    // Detection finds the adapter; only the EGA/VGA driver can be registered,
    // so any other adapter would need a driver file that is never there.
    const Adapter* adapter = nullptr;
    for (const Adapter& a : egavga_adapters)
        if (a.name == rt.settings.adapter)
            adapter = &a;
    if (!adapter) {
        failed(driver_not_found,
               "Device driver file not found (no driver for the " + upper(rt.settings.adapter) + " adapter)");
        return;
    }
    if (!l.driver_registered) {
        failed(driver_not_found, "Device driver file not found (the EGA/VGA driver is not registered)");
        return;
    }
    if (rt.display) {
        if (auto message = rt.display->open(adapter->size)) {
            failed(not_detected, *message);
            return;
        }
    }

    // The menu is shown: what was written before does not end the program.
    platform::forget_messages_so_far();
    rt.picture.screen = std::make_unique<gfx::Screen>(adapter->size);
    l.size = adapter->size;
    l.set = DrawingSettings{};
    rt.picture.background = 0;
    l.result = ok;
    if (graphdriver)
        *graphdriver = adapter->driver;
    if (graphmode)
        *graphmode = adapter->highest_mode;
    platform::trace("graphics open " + std::to_string(adapter->size.width) + " " +
                    std::to_string(adapter->size.height));
}

int graphresult()
{
    const int r = lib().result;
    lib().result = ok;
    return r;
}

const char* grapherrormsg(int errorcode)
{
    const auto& messages = lib().messages;
    if (const auto it = messages.find(errorcode); it != messages.end())
        return it->second.c_str();
    for (const Message& m : fixed_messages)
        if (m.code == errorcode)
            return m.text;
    return "Unknown graphics error";
}

void setwindowtitle(const char* title)
{
    // The code page's characters in UTF-8, as the host's windows are titled.
    std::string utf8;
    for (const char* c = title; *c != '\0'; ++c) {
        const auto u = static_cast<std::uint32_t>(platform::cp437_character(static_cast<unsigned char>(*c)));
        if (u < 0x80) {
            utf8 += static_cast<char>(u);
        } else if (u < 0x800) {
            utf8 += static_cast<char>(0xC0 | (u >> 6));
            utf8 += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | (u >> 12));
            utf8 += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    platform::runtime().picture.title = utf8;
}

void closegraph()
{
    platform::Runtime& rt = platform::runtime();
    if (!rt.picture.screen)
        return;
    if (rt.display)
        rt.display->close();
    rt.picture.screen.reset();
    // The text screen that leaving graphics shows starts empty.
    if (rt.text)
        rt.text->clear();
    platform::trace("graphics close");
}

int getmaxx() { return lib().size.width - 1; }
int getmaxy() { return lib().size.height - 1; }

void setbkcolor(int colour)
{
    if (colour < 0 || colour > 15)
        return;
    platform::runtime().picture.background = colour;
}

void setcolor(int colour) { lib().set.colour = colour; }

void setfillstyle(int pattern, int colour)
{
    if (pattern < empty_fill || pattern > last_solid_fill) {
        fail(bad_argument);
        return;
    }
    lib().set.fill_pattern = pattern;
    lib().set.fill_colour = colour;
}

void clearviewport()
{
    if (screen())
        screen()->fill(screen()->bounds(), 0);
}

void bar(int left, int top, int right, int bottom)
{
    if (!screen())
        return;
    const DrawingSettings& set = lib().set;
    // The empty pattern fills with colour 0, the background.
    screen()->fill(Rect::from_corners({left, top}, {right, bottom}),
                   set.fill_pattern == empty_fill ? 0 : set.fill_colour);
}

void setlinestyle(int linestyle, unsigned pattern, int thickness)
{
    // Solid, dotted, centre (dash-dot), dashed, then the caller's own pattern.
    constexpr std::uint16_t patterns[] = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};
    constexpr int user_pattern = 4;
    if (linestyle < 0 || linestyle > user_pattern || (thickness != 1 && thickness != 3)) {
        fail(bad_argument);
        return;
    }
    lib().set.line = {linestyle == user_pattern ? static_cast<std::uint16_t>(pattern)
                                                : patterns[linestyle],
                      thickness};
}

void setwritemode(int mode)
{
    if (mode != 0 && mode != 1) {
        fail(bad_argument);
        return;
    }
    lib().set.exclusive_or = mode == 1;
}

void line(int x1, int y1, int x2, int y2)
{
    if (screen())
        gfx::for_each_line_span({x1, y1}, {x2, y2}, lib().set.line, write_span);
}

void rectangle(int left, int top, int right, int bottom)
{
    if (screen())
        gfx::for_each_rectangle_span(Rect::from_corners({left, top}, {right, bottom}), lib().set.line, write_span);
}

void settextstyle(int font, int /*direction: text is always horizontal*/, int charsize)
{
    if (font != 0 && !(font == small_font && lib().font_registered)) {
        fail(font_not_found);
        return;
    }
    DrawingSettings& set = lib().set;
    set.font = font;
    // Size 0 asks the stroked font for the user size; the bitmap font has none.
    set.char_size = std::clamp(charsize, font == 0 ? 1 : 0, max_char_size);
}

void setusercharsize(int multx, int divx, int multy, int divy)
{
    if (multx <= 0 || divx <= 0 || multy <= 0 || divy <= 0) {
        fail(bad_argument);
        return;
    }
    DrawingSettings& set = lib().set;
    set.mult_x = multx;
    set.div_x = divx;
    set.mult_y = multy;
    set.div_y = divy;
}

void settextjustify(int horiz, int vert)
{
    if (horiz < left_text || horiz > right_text || vert < bottom_text || vert > top_text) {
        fail(bad_argument);
        return;
    }
    lib().set.horizontal = horiz;
    lib().set.vertical = vert;
}

void outtextxy(int x, int y, const char* text)
{
    // Text is always copied in the drawing colour, whatever the write mode.
    if (!screen() || !text || !*text)
        return;
    const DrawingSettings& set = lib().set;
    const platform::TextStyle style{set.font,   set.char_size, set.mult_x,     set.div_x,
                                    set.mult_y, set.div_y,     set.horizontal, set.vertical};
    screen()->fill_mask({x, y}, lib().text_masks.of(style, text), set.colour);
}

// A saved image: its width and height as two little-endian 16-bit words,
// then one colour number a pixel, row by row.
namespace {

constexpr std::size_t image_header = 4;
constexpr int max_image_side = 0xFFFF;

bool savable(Rect r) { return r.width() <= max_image_side && r.height() <= max_image_side; }

}  // namespace

unsigned imagesize(int left, int top, int right, int bottom)
{
    const Rect r = Rect::from_corners({left, top}, {right, bottom});
    if (!savable(r))
        return 0;
    return static_cast<unsigned>(image_header + static_cast<std::size_t>(r.width()) * static_cast<std::size_t>(r.height()));
}

void getimage(int left, int top, int right, int bottom, void* bitmap)
{
    const Rect r = Rect::from_corners({left, top}, {right, bottom});
    if (!screen() || !bitmap || !savable(r))
        return;
    auto* out = static_cast<std::uint8_t*>(bitmap);
    const std::uint16_t w = static_cast<std::uint16_t>(r.width()), h = static_cast<std::uint16_t>(r.height());
    const std::uint8_t header[image_header] = {static_cast<std::uint8_t>(w & 0xFF), static_cast<std::uint8_t>(w >> 8),
                                               static_cast<std::uint8_t>(h & 0xFF), static_cast<std::uint8_t>(h >> 8)};
    std::memcpy(out, header, image_header);
    out += image_header;
    // Pixels beyond the screen's edges are saved as colour 0.
    for (int y = r.top; y <= r.bottom; ++y, out += w)
        screen()->read_row({r.left, y}, {out, w});
}

void putimage(int left, int top, const void* bitmap, int op)
{
    enum Op { copy_put = 0, xor_put = 1, or_put = 2, and_put = 3, not_put = 4 };
    if (!screen() || !bitmap || op < copy_put || op > not_put)
        return;
    const auto* in = static_cast<const std::uint8_t*>(bitmap);
    const int w = in[0] | (in[1] << 8), h = in[2] | (in[3] << 8);
    in += image_header;
    gfx::Screen& s = *screen();
    const Rect clipped = Rect{left, top, left + w - 1, top + h - 1}.intersected(s.bounds());
    if (clipped.empty())
        return;
    // Each row is made beside the screen and written in one piece.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(clipped.width())), now(row.size());
    for (int y = clipped.top; y <= clipped.bottom; ++y) {
        const std::uint8_t* saved = in + (y - top) * w + (clipped.left - left);
        s.read_row({clipped.left, y}, now);
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<std::uint8_t>(op == copy_put  ? saved[i]
                                               : op == xor_put ? now[i] ^ saved[i]
                                               : op == or_put  ? now[i] | saved[i]
                                               : op == and_put ? now[i] & saved[i]
                                                               : 15 - saved[i]);
        s.write_row({clipped.left, y}, row);
    }
}
