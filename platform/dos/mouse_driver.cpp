// The mouse driver behind interrupt 33h, functions 0 to 9. It keeps its own
// show counter and ranges in runtime().mouse, takes the pointer's position
// and buttons from runtime().input, and describes what it shows in the
// picture's overlay; it never draws into the screen.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/base/constants.h"
#include "platform/dos/interrupts.h"
#include "platform/dos/runtime.h"
#include "platform/settings/trace.h"

namespace platform {
namespace {

constexpr int mouse_interrupt = 0x33;
constexpr std::uint16_t driver_present = 0xFFFF;
constexpr std::uint16_t button_count = 3;
// A shape image: 16 screen-mask words, then 16 cursor-mask words.
constexpr std::size_t shape_image_bytes = 32 * sizeof(std::uint16_t);

// The arrow that a reset restores, hot spot column 1, row 7.
constexpr PointerShape default_arrow{
    {0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
     0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC3F},
    {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
     0x7F80, 0x7FC0, 0x7C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0180},
    {1, 7},
};

MouseDriver& driver() { return runtime().mouse; }
PointerInput& pointer() { return runtime().input.pointer; }
PointerOverlay& overlay() { return runtime().picture.overlay; }

int signed_word(std::uint16_t w) { return static_cast<std::int16_t>(w); }
std::uint16_t word(int v) { return static_cast<std::uint16_t>(v); }

gfx::Point held(gfx::Point p) { return driver().held(p); }

// Brings the overlay up to the driver's state; a display presents again
// when the generation grows, so it grows only on a change that shows.
void update_overlay()
{
    PointerOverlay& shown = overlay();
    bool visible = driver().counter == 0;
    gfx::Point at = pointer().position;
    bool shows = visible != shown.visible || (visible && at != shown.position);
    shown.visible = visible;
    shown.position = at;
    if (shows)
        ++shown.generation;
}

void hold_pointer()
{
    pointer().position = held(pointer().position);
    update_overlay();
}

// The driver itself put the pointer somewhere: the host's pointer follows.
void place_pointer()
{
    if (runtime().display)
        runtime().display->place_pointer(pointer().position, true);
}

void reset(REGS& r)
{
    const auto& screen = runtime().picture.screen;
    gfx::Size size = screen ? screen->size() : vga_screen;
    const bool again = driver().reset_before;
    driver() = MouseDriver{};
    driver().reset_before = true;
    driver().range = gfx::Rect::of_size(size);
    // In kiosk use the menu that comes back after a command has the pointer
    // where it was, on the cell chosen, so that a keyboard user keeps the place.
    if (again && runtime().settings.kiosk)
        pointer().position = held(pointer().position);
    else
        pointer().position = {size.width / 2, size.height / 2};
    pointer().presses = {};
    pointer().releases = {};
    overlay().shape = default_arrow;
    update_overlay();
    place_pointer();
    r.AX = driver_present;
    r.BX = button_count;
    trace("mouse reset");
}

void show()
{
    if (driver().counter < 0)
        ++driver().counter;
    update_overlay();
    trace("mouse show");
}

void hide()
{
    --driver().counter;
    update_overlay();
    trace("mouse hide");
}

void read(REGS& r)
{
    take_input(InputRequest::mouse_reading);
    hold_pointer();
    r.BX = static_cast<std::uint16_t>(pointer().take_reading());
    r.CX = word(pointer().position.x);
    r.DX = word(pointer().position.y);
}

void move(const REGS& r)
{
    pointer().position = {signed_word(r.CX), signed_word(r.DX)};
    hold_pointer();
    place_pointer();
}

// Functions 5 and 6: one button's presses or releases since the last such call.
void button_records(REGS& r, std::array<ButtonRecord, 3>& records)
{
    take_input(InputRequest::mouse_other);
    gfx::Point at = pointer().position;
    int count = 0;
    if (r.BX < records.size()) {
        ButtonRecord& record = records[r.BX];
        count = record.count;
        at = record.last_at;
        record.count = 0;
    }
    at = held(at);
    r.AX = static_cast<std::uint16_t>(pointer().held);
    r.BX = word(count);
    r.CX = word(at.x);
    r.DX = word(at.y);
}

void set_range(const REGS& r, bool horizontal)
{
    int low = signed_word(r.CX);
    int high = signed_word(r.DX);
    trace(std::string(horizontal ? "mouse xlimit " : "mouse ylimit ") + std::to_string(low) + " " +
          std::to_string(high));
    if (low > high)
        std::swap(low, high);
    if (horizontal) {
        driver().range.left = low;
        driver().range.right = high;
    } else {
        driver().range.top = low;
        driver().range.bottom = high;
    }
    hold_pointer();
}

// The image comes through ES:DX; an address that names no 32 words of a
// registered block leaves the shape as it was.
void set_shape(const REGS& r, const SREGS& s)
{
    gfx::Point hot{signed_word(r.BX), signed_word(r.CX)};
    trace("mouse shape " + std::to_string(hot.x) + " " + std::to_string(hot.y));
    const void* image = MK_FP(s.ES, r.DX);
    std::size_t last = r.DX + shape_image_bytes - 1;
    if (image == nullptr || last > 0xFFFF || MK_FP(s.ES, static_cast<std::uint16_t>(last)) == nullptr)
        return;
    std::uint16_t words[32];
    std::memcpy(words, image, shape_image_bytes);
    PointerOverlay& shown = overlay();
    std::copy(words, words + 16, shown.shape.screen_mask.begin());
    std::copy(words + 16, words + 32, shown.shape.cursor_mask.begin());
    shown.shape.hot_spot = hot;
    if (shown.visible)
        ++shown.generation;
}

void mouse_function(REGS& r, const SREGS& s)
{
    switch (r.AX) {
    case 0: reset(r); break;
    case 1: show(); break;
    case 2: hide(); break;
    case 3: read(r); break;
    case 4: move(r); break;
    case 5: button_records(r, pointer().presses); break;
    case 6: button_records(r, pointer().releases); break;
    case 7: set_range(r, true); break;
    case 8: set_range(r, false); break;
    case 9: set_shape(r, s); break;
    default: break;
    }
}

}  // namespace
}  // namespace platform

// Any interrupt but 33h, and every request while no mouse driver is present,
// leaves the registers as they were: a reset (AX = 0) then answers AX = 0.
int int86x(int intno, REGS* inregs, REGS* outregs, SREGS* segregs)
{
    if (inregs == nullptr || outregs == nullptr)
        return 0;
    REGS r = *inregs;
    if (intno == platform::mouse_interrupt && platform::runtime().settings.mouse)
        platform::mouse_function(r, segregs ? *segregs : SREGS{});
    *outregs = r;
    return r.AX;
}

int int86(int intno, REGS* inregs, REGS* outregs)
{
    return int86x(intno, inregs, outregs, nullptr);
}
