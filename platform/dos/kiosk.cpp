#include "platform/dos/kiosk.h"

#include <algorithm>
#include <optional>

#include "platform/dos/dos.h"
#include "platform/dos/runtime.h"
#include "platform/input/dos_keys.h"

namespace platform {
namespace {

// The menu's grid: 6 x 5 cells of the screen's 8 x 8 division, from
// column 1 and row 2, as the launcher lays it out.
constexpr int division = 8;
constexpr int first_column = 1, last_column = 6;
constexpr int first_row = 2, last_row = 6;

// The key that a press on the blank screen stands for; the blank screen
// takes it and nothing else sees it.
constexpr int wake_key = dos_key::space;

// The error tone of a refused key, as the launcher's editors sound it.
constexpr unsigned error_tone_hz = 80;
constexpr unsigned error_tone_ms = 300;

struct Cell {
    int column, row;
};

struct Step {
    int columns, rows;
};

// The cell at the screen's centre, where the driver's reset puts the pointer.
constexpr Cell centre_cell{4, 4};

gfx::Size cell_size()
{
    gfx::Size screen = runtime().picture.screen->size();
    return {(screen.width - 1) / division, (screen.height - 1) / division};
}

// The grid's cell under a point of the screen, or none outside the grid.
std::optional<Cell> grid_cell_at(gfx::Point p)
{
    gfx::Size cell = cell_size();
    Cell c{p.x / cell.width, p.y / cell.height};
    if (p.x < 0 || p.y < 0 || c.column < first_column || c.column > last_column ||
        c.row < first_row || c.row > last_row)
        return std::nullopt;
    return c;
}

gfx::Point centre(Cell c)
{
    gfx::Size cell = cell_size();
    return {c.column * cell.width + cell.width / 2, c.row * cell.height + cell.height / 2};
}

std::optional<Step> step_of(int scan)
{
    switch (scan) {
    case dos_key::up: return Step{0, -1};
    case dos_key::down: return Step{0, 1};
    case dos_key::left: return Step{-1, 0};
    case dos_key::right: return Step{1, 0};
    default: return std::nullopt;
    }
}

// The pointer's place as the next reading reports it.
gfx::Point pointer_place()
{
    return runtime().mouse.held(runtime().input.pointer.position);
}

// From outside the grid, the nearest cell that way: in the pointer's own
// column or row, or the nearest one to it; the centre cell when no cell
// lies that way.
Cell entry_cell(gfx::Point p, Step step)
{
    gfx::Size cell = cell_size();
    int column = p.x < 0 ? -1 : p.x / cell.width;
    int row = p.y < 0 ? -1 : p.y / cell.height;
    bool that_way = (step.columns > 0 && column < first_column) || (step.columns < 0 && column > last_column) ||
                    (step.rows > 0 && row < first_row) || (step.rows < 0 && row > last_row);
    if (!that_way)
        return centre_cell;
    return {std::clamp(column, first_column, last_column), std::clamp(row, first_row, last_row)};
}

void move_pointer(Step step)
{
    gfx::Point at = pointer_place();
    auto from = grid_cell_at(at);
    Cell to = from ? Cell{std::clamp(from->column + step.columns, first_column, last_column),
                          std::clamp(from->row + step.rows, first_row, last_row)}
                   : entry_cell(at, step);
    runtime().input.pointer.move_to(runtime().mouse.held(centre(to)));
    if (runtime().display)
        runtime().display->place_pointer(runtime().input.pointer.position, false);
}

void error_tone()
{
    sound(error_tone_hz);
    delay(error_tone_ms);
    nosound();
}

// Insert and F2 at the head of the queue, which edit the menu: taken off
// with the error tone.
bool refuse_edit_key(KeyQueue& keys)
{
    if (keys.codes.size() < 2 || keys.codes[0] != 0 ||
        (keys.codes[1] != dos_key::insert && keys.codes[1] != dos_key::function_key(2)))
        return false;
    keys.pop();
    keys.pop();
    error_tone();
    return true;
}

// A click under way ends with the reading after the one that saw its press:
// the release is seen where the press was, and nothing moves the pointer
// in between.
void go_on_clicking(KioskRouting& kiosk, InputRequest request)
{
    PointerInput& pointer = runtime().input.pointer;
    if (request != InputRequest::mouse_reading || (pointer.latched & left_button))
        return;
    pointer.release(left_button);
    runtime().input.keys.pop();
    kiosk.clicking = false;
}

// Takes the keys that the kiosk routes off the head of the queue, in order,
// up to the first that the program should see or a click.
void route_keys(KioskRouting& kiosk)
{
    KeyQueue& keys = runtime().input.keys;
    while (!keys.empty()) {
        int code = keys.codes.front();
        if (code == dos_key::esc) {
            keys.pop();
        } else if (code == dos_key::enter) {
            if (grid_cell_at(pointer_place())) {
                runtime().input.pointer.press(left_button);
                kiosk.clicking = true;
                return;
            }
            keys.pop();
        } else if (code == 0 && keys.codes.size() >= 2) {
            if (refuse_edit_key(keys))
                continue;
            auto step = step_of(keys.codes[1]);
            if (!step)
                return;
            keys.pop();
            keys.pop();
            move_pointer(*step);
        } else {
            return;
        }
    }
}

// The program waits for keys only: a press since the last reading ends the
// wait, and chooses nothing afterwards. A click of Enter under way is given
// up; its key then ends the wait.
void wake_on_press(KioskRouting& kiosk)
{
    Input& input = runtime().input;
    if (kiosk.clicking) {
        input.pointer.release(left_button);
        kiosk.clicking = false;
    }
    if (input.pointer.latched == 0)
        return;
    input.pointer.swallowed |= input.pointer.held;
    input.pointer.latched = 0;
    if (input.keys.empty())
        input.keys.push_ordinary(wake_key);
}

}  // namespace

void route_kiosk_input(InputRequest request)
{
    KioskRouting& kiosk = runtime().kiosk;
    kiosk.polls.count(request);
    if (!runtime().picture.screen || request == InputRequest::mouse_other)
        return;
    if (kiosk.polls.keys_only())
        wake_on_press(kiosk);
    else if (kiosk.clicking)
        go_on_clicking(kiosk, request);
    else
        route_keys(kiosk);
}

void route_read_only_menu_input(InputRequest request)
{
    KioskRouting& kiosk = runtime().kiosk;
    kiosk.polls.count(request);
    if (!runtime().picture.screen || request == InputRequest::mouse_other || kiosk.polls.keys_only())
        return;
    while (refuse_edit_key(runtime().input.keys)) {
    }
}

bool kiosk_holds_keys()
{
    return runtime().kiosk.clicking && runtime().picture.screen;
}

}  // namespace platform

bool kiosk_use()
{
    return platform::runtime().settings.kiosk;
}
