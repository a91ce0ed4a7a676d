/*
 * Feeds a program's output to libvterm and gives back cells, a cursor and key bytes in the
 * program's own terms. Output passes through the guard into libvterm, whose callbacks raise
 * generation_ and keep cursor_visible_ up to date. Bytes libvterm produces, such as those for
 * pressed keys, gather in output_ until they are taken. Cells are not cached: each query asks
 * libvterm and maps the colours to the 16-colour palette. The callbacks hold this object's
 * address, so it must not move while the emulator lives.
 */
#include "platform/text_terminal.h"

#include <vterm.h>

#include <array>
#include <limits>
#include <new>
#include <utility>

#include "platform/constants.h"
#include "platform/palette.h"
#include "platform/vterm_guard.h"

namespace platform {

// Owns vt and frees it; screen belongs to vt and goes with it. A copy would free the same terminal
// twice, hence no copying.
struct TextTerminal::Emulator {
    VTerm* vt;
    VTermScreen* screen;
    VTermGuard guard;

    explicit Emulator(VTerm* v)
        : vt(v), screen(vterm_obtain_screen(v)),
          guard([v](std::string_view piece) { vterm_input_write(v, piece.data(), piece.size()); })
    {
    }
    ~Emulator() { vterm_free(vt); }
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;
};

namespace {

// These stand in for colours the program left at their default.
constexpr std::uint8_t light_grey = 7;
constexpr std::uint8_t black = 0;

// The terminal's colours 0 .. 15 are black, red, green, yellow, blue,
// magenta, cyan, white and their bright forms; the palette's are black,
// blue, green, cyan, red, magenta, brown, light grey and theirs.
constexpr std::array<std::uint8_t, 16> palette_number_of_terminal_colour = {
    0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

std::uint8_t nearest_palette_colour(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    std::uint8_t best = 0;
    int best_distance = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < gfx::standard_palette.size(); ++i) {
        const gfx::Rgb& p = gfx::standard_palette[i];
        const int dr = p.r - r, dg = p.g - g, db = p.b - b;
        const int distance = dr * dr + dg * dg + db * db;
        // Strictly less, so of two equally near colours the lower number wins.
        if (distance < best_distance) {
            best_distance = distance;
            best = static_cast<std::uint8_t>(i);
        }
    }
    return best;
}

// The palette number of a cell's colour: the terminal's 16 colours by
// their place, the 256-colour and RGB ones as the nearest of the palette.
std::uint8_t palette_number(const VTermScreen* screen, VTermColor colour, bool is_default,
                            std::uint8_t default_number)
{
    // Tested first because a default colour also carries an ordinary index or RGB value, which
    // would otherwise be matched instead.
    if (is_default)
        return default_number;
    // Colour 1, red, gives 4 and colour 9, bright red, gives 12; an index of 16 or more goes on to
    // the RGB match.
    if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < palette_number_of_terminal_colour.size())
        return palette_number_of_terminal_colour[colour.indexed.idx];
    // Converts in place, which is harmless to the caller as colour is a copy.
    vterm_screen_convert_color_to_rgb(screen, &colour);
    return nearest_palette_colour(colour.rgb.red, colour.rgb.green, colour.rgb.blue);
}

VTermModifier vterm_modifiers(KeyModifiers m)
{
    return static_cast<VTermModifier>((m.shift ? VTERM_MOD_SHIFT : 0) | (m.ctrl ? VTERM_MOD_CTRL : 0) |
                                      (m.alt ? VTERM_MOD_ALT : 0));
}

VTermKey vterm_key(TerminalKeyName name)
{
    using enum TerminalKeyName;
    switch (name) {
    case enter: return VTERM_KEY_ENTER;
    case tab: return VTERM_KEY_TAB;
    case backspace: return VTERM_KEY_BACKSPACE;
    case escape: return VTERM_KEY_ESCAPE;
    case up: return VTERM_KEY_UP;
    case down: return VTERM_KEY_DOWN;
    case left: return VTERM_KEY_LEFT;
    case right: return VTERM_KEY_RIGHT;
    case insert: return VTERM_KEY_INS;
    case del: return VTERM_KEY_DEL;
    case home: return VTERM_KEY_HOME;
    case end: return VTERM_KEY_END;
    case page_up: return VTERM_KEY_PAGEUP;
    case page_down: return VTERM_KEY_PAGEDOWN;
    case character: return VTERM_KEY_NONE;
    default: break;
    }
    // Every name without a case above is taken as a function key, so f1 and its successors must
    // stay consecutive: f1 gives 1, f5 gives 5.
    const int function = static_cast<int>(name) - static_cast<int>(f1) + 1;
    return static_cast<VTermKey>(VTERM_KEY_FUNCTION(function));
}

}  // namespace

TextTerminal::TextTerminal()
{
    VTerm* vt = vterm_new(text_cells.height, text_cells.width);
    if (!vt)
        throw std::bad_alloc();
    emulator_ = std::make_unique<Emulator>(vt);
    // Set before the reset below, which chooses the initial character sets by it.
    vterm_set_utf8(vt, 1);
    vterm_output_set_callback(
        vt, [](const char* bytes, std::size_t length, void* self) {
            static_cast<TextTerminal*>(self)->output_.append(bytes, length);
        },
        this);

    // Every change to what is shown counts; scrolled-off lines are not kept.
    static const VTermScreenCallbacks callbacks = {
        .damage = [](VTermRect, void* self) { return ++static_cast<TextTerminal*>(self)->generation_, 1; },
        .moverect = nullptr,  // shown as damage instead
        .movecursor = [](VTermPos, VTermPos, int, void* self) { return ++static_cast<TextTerminal*>(self)->generation_, 1; },
        .settermprop = [](VTermProp prop, VTermValue* value, void* self) {
            auto* terminal = static_cast<TextTerminal*>(self);
            // Kept here because the position query in cursor() does not tell visibility.
            if (prop == VTERM_PROP_CURSORVISIBLE)
                terminal->cursor_visible_ = value->boolean != 0;
            ++terminal->generation_;
            // Nonzero accepts the change; on zero libvterm would not store the property.
            return 1;
        },
        .bell = nullptr,
        .resize = nullptr,
        .sb_pushline = nullptr,
        .sb_popline = nullptr,
    };
    // libvterm keeps the pointer to the table, which is why the table is static. Registered before
    // the reset so that the properties it sets, cursor visibility among them, arrive here.
    vterm_screen_set_callbacks(emulator_->screen, &callbacks, this);
    vterm_screen_enable_altscreen(emulator_->screen, 1);
    vterm_screen_reset(emulator_->screen, 1);
}

TextTerminal::~TextTerminal() = default;

void TextTerminal::write(std::string_view bytes)
{
    // The guard may hold back an unfinished sequence, so its effect can appear only after a later
    // write.
    emulator_->guard.write(bytes);
}

TextCell TextTerminal::cell(int row, int column) const
{
    VTermScreenCell c;
    // The bounds are checked before libvterm is asked; a place outside the screen yields a default
    // cell.
    if (row < 0 || row >= text_cells.height || column < 0 || column >= text_cells.width ||
        !vterm_screen_get_cell(emulator_->screen, VTermPos{row, column}, &c))
        return TextCell{};
    TextCell shown;
    // An erased cell holds no character; the right half of a wide one holds
    // a number beyond Unicode.
    const char32_t character = c.chars[0];
    // Only the first character of the cell is used, so combining marks after it are not shown.
    shown.character = character == 0 || character > 0x10FFFF ? U' ' : character;
    shown.foreground = palette_number(emulator_->screen, c.fg, VTERM_COLOR_IS_DEFAULT_FG(&c.fg), light_grey);
    shown.background = palette_number(emulator_->screen, c.bg, VTERM_COLOR_IS_DEFAULT_BG(&c.bg), black);
    // Bold shows as the bright form of the colour, as on the PC's text screen.
    if (c.attrs.bold && shown.foreground < 8)
        shown.foreground += 8;
    // Swapped after brightening, so bold moves with the ink: bold default text reversed is 0 on
    // 15, not 8 on 7.
    if (c.attrs.reverse)
        std::swap(shown.foreground, shown.background);
    shown.underline = c.attrs.underline != VTERM_UNDERLINE_OFF;
    return shown;
}

TextCursor TextTerminal::cursor() const
{
    VTermPos at;
    vterm_state_get_cursorpos(vterm_obtain_state(emulator_->vt), &at);
    return {at.row, at.col, cursor_visible_};
}

void TextTerminal::clear()
{
    // A reset keeps the alternate screen on and leaves the main one as it was.
    VTermValue off{};
    off.boolean = 0;
    // Must come before the reset, which erases the screen in use: afterwards, it would bring the
    // old main screen back into view.
    vterm_state_set_termprop(vterm_obtain_state(emulator_->vt), VTERM_PROP_ALTSCREEN, &off);
    vterm_screen_reset(emulator_->screen, 1);
    ++generation_;
}

void TextTerminal::press(TerminalKey key)
{
    // The key's bytes are not returned: libvterm encodes them by the modes the program has set and
    // hands them to the output callback, for take_output() to collect.
    const VTermModifier modifiers = vterm_modifiers(key.modifiers);
    if (key.name == TerminalKeyName::character)
        vterm_keyboard_unichar(emulator_->vt, key.character, modifiers);
    else
        vterm_keyboard_key(emulator_->vt, vterm_key(key.name), modifiers);
}

std::string TextTerminal::take_output()
{
    // Leaves output_ empty, so each byte is handed out once.
    return std::exchange(output_, {});
}

}  // namespace platform
