#include "platform/text/text_terminal.h"

#include <vterm.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <new>
#include <utility>

#include "platform/base/constants.h"
#include "platform/base/palette.h"
#include "platform/text/jump_scroll.h"
#include "platform/text/plain_text_layout.h"
#include "platform/text/vterm_guard.h"

namespace platform {

struct TextTerminal::Emulator {
    VTerm* vt;
    VTermScreen* screen;
    VTermGuard guard;

    // Before libvterm reads anything else, the lines kept as text are laid out.
    Emulator(VTerm* v, const TextTerminal& terminal)
        : vt(v), screen(vterm_obtain_screen(v)), guard([v, &terminal](std::string_view piece) {
              if (!terminal.reading_for_the_screen_)
                  terminal.lay_out_kept_text();
              vterm_input_write(v, piece.data(), piece.size());
          })
    {
    }
    ~Emulator() { vterm_free(vt); }
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;
};

struct TextTerminal::KeptText {
    PlainTextStart start;
    std::string text;
};

namespace {

constexpr std::size_t line_feeds_unseen = line_feeds_out_of_sight(text_cells.height, text_scrollback_lines);
constexpr std::size_t line_feeds_off_the_screen = line_feeds_out_of_sight(text_cells.height, 0);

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
    if (is_default)
        return default_number;
    if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < palette_number_of_terminal_colour.size())
        return palette_number_of_terminal_colour[colour.indexed.idx];
    vterm_screen_convert_color_to_rgb(screen, &colour);
    return nearest_palette_colour(colour.rgb.red, colour.rgb.green, colour.rgb.blue);
}

// A cell as the screen shows it, in palette colours.
TextCell shown_cell(const VTermScreen* screen, const VTermScreenCell& c)
{
    TextCell shown;
    // An erased cell holds no character; the right half of a wide one holds
    // a number beyond Unicode.
    const char32_t character = c.chars[0];
    shown.character = character == 0 || character > 0x10FFFF ? U' ' : character;
    shown.foreground = palette_number(screen, c.fg, VTERM_COLOR_IS_DEFAULT_FG(&c.fg), light_grey);
    shown.background = palette_number(screen, c.bg, VTERM_COLOR_IS_DEFAULT_BG(&c.bg), black);
    // Bold shows as the bright form of the colour, as on the PC's text screen.
    if (c.attrs.bold && shown.foreground < 8)
        shown.foreground += 8;
    if (c.attrs.reverse)
        std::swap(shown.foreground, shown.background);
    shown.underline = c.attrs.underline != VTERM_UNDERLINE_OFF;
    return shown;
}

// Whether the cell shows as a blank cell (TextCell{}) for certain, without
// converting its colours.
bool plainly_blank(const VTermScreenCell& c)
{
    return c.chars[0] == 0 && VTERM_COLOR_IS_DEFAULT_FG(&c.fg) && VTERM_COLOR_IS_DEFAULT_BG(&c.bg) && !c.attrs.bold &&
           !c.attrs.reverse && c.attrs.underline == VTERM_UNDERLINE_OFF;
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
    case character:
    case wheel_up:
    case wheel_down: return VTERM_KEY_NONE;
    default: break;
    }
    const int function = static_cast<int>(name) - static_cast<int>(f1) + 1;
    return static_cast<VTermKey>(VTERM_KEY_FUNCTION(function));
}

}  // namespace

TextTerminal::TextTerminal()
{
    VTerm* vt = vterm_new(text_cells.height, text_cells.width);
    if (!vt)
        throw std::bad_alloc();
    emulator_ = std::make_unique<Emulator>(vt, *this);
    vterm_set_utf8(vt, 1);
    vterm_output_set_callback(
        vt, [](const char* bytes, std::size_t length, void* self) {
            static_cast<TextTerminal*>(self)->output_.append(bytes, length);
        },
        this);

    // Every change to what is shown counts and is kept as damage, a scroll
    // as rows moved; lines scrolled off the main screen's top are kept.
    static const VTermScreenCallbacks callbacks = {
        .damage = [](VTermRect r, void* self) {
            auto* terminal = static_cast<TextTerminal*>(self);
            terminal->damaged(r.start_row, r.end_row - 1, r.start_col, r.end_col - 1);
            return ++terminal->generation_, 1;
        },
        .moverect = [](VTermRect to, VTermRect from, void* self) {
            auto* terminal = static_cast<TextTerminal*>(self);
            const bool whole_rows = from.start_col == 0 && from.end_col == text_cells.width && to.start_col == 0 &&
                                    to.end_col == text_cells.width;
            terminal->moved(from.start_row, from.end_row - 1, to.start_row, whole_rows);
            if (!whole_rows)
                terminal->damaged(to.start_row, to.end_row - 1, to.start_col, to.end_col - 1);
            return ++terminal->generation_, 1;
        },
        .movecursor = [](VTermPos at, VTermPos was, int, void* self) {
            auto* terminal = static_cast<TextTerminal*>(self);
            terminal->damaged(at.row, at.row, at.col, at.col);
            terminal->damaged(was.row, was.row, was.col, was.col);
            return ++terminal->generation_, 1;
        },
        .settermprop = [](VTermProp prop, VTermValue* value, void* self) {
            auto* terminal = static_cast<TextTerminal*>(self);
            if (prop == VTERM_PROP_CURSORVISIBLE) {
                terminal->cursor_visible_ = value->boolean != 0;
                const TextCursor at = terminal->cursor();
                terminal->damage_.add(at.row, at.column, at.column);
            }
            if (prop == VTERM_PROP_ALTSCREEN) {
                terminal->alternate_screen_ = value->boolean != 0;
                terminal->scrolled_back_ = 0;
                terminal->damage_ = TextDamage::everything();
            }
            ++terminal->generation_;
            return 1;
        },
        .bell = nullptr,
        .resize = nullptr,
        .sb_pushline = [](int columns, const VTermScreenCell* cells, void* self) {
            auto* terminal = static_cast<TextTerminal*>(self);
            if (terminal->reading_for_the_screen_)
                return 1;
            // The blank cells at the end are not kept: most lines are short.
            while (columns > 0 && plainly_blank(cells[columns - 1]))
                --columns;
            std::vector<TextCell> line;
            line.reserve(static_cast<std::size_t>(columns));
            for (int i = 0; i < columns; ++i)
                line.push_back(shown_cell(terminal->emulator_->screen, cells[i]));
            terminal->keep(std::move(line));
            return 1;
        },
        .sb_popline = nullptr,  // the screen is never made taller
    };
    vterm_screen_set_callbacks(emulator_->screen, &callbacks, this);
    // A scroll comes as one move of the rows however many lines it takes,
    // the damage as one rectangle, both when the damage is taken.
    vterm_screen_set_damage_merge(emulator_->screen, VTERM_DAMAGE_SCROLL);
    vterm_screen_enable_altscreen(emulator_->screen, 1);
    vterm_screen_reset(emulator_->screen, 1);
}

TextTerminal::~TextTerminal() = default;

void TextTerminal::write(std::string_view bytes)
{
    if (bytes.empty())
        return;
    // The damage waits in libvterm until it is taken.
    ++generation_;
    VTermGuard& guard = emulator_->guard;
    for (;;) {
        if (guard.reads_plain_text_in_whole_lines()) {
            const std::size_t plain = plain_prefix(bytes);
            waiting_.append(bytes.substr(0, plain));
            bytes.remove_prefix(plain);
        }
        if (bytes.empty())
            break;
        read_waiting_text();
        // Read now up to the plain text that waits: the text at the end, or
        // lines enough for some to be passed over...
        const std::size_t plain = next_plain_text(bytes, line_feeds_unseen);
        guard.write(bytes.substr(0, plain));
        bytes.remove_prefix(plain);
        // ...of which libvterm reads at once what ends a sequence before it.
        bytes.remove_prefix(guard.write_until_plain_text_is_read_in_whole_lines(bytes.substr(0, plain_prefix(bytes))));
    }
    // Lines that stream on while nobody looks are kept to what could show.
    constexpr std::size_t most_waiting = std::size_t{1} << 19;
    if (waiting_.size() > most_waiting)
        read_waiting_text();  // passing over first what would never show
}

void TextTerminal::read_waiting_text() const
{
    if (waiting_.empty())
        return;
    pass_over_unseen_text();
    // Taken first: what libvterm reports as it reads may look at the screen.
    const std::string text = std::exchange(waiting_, {});
    if (kept_text_)
        read_for_the_screen(text);
    else if (!began_kept_text(text))
        emulator_->guard.write(text);
    // Long lines without an end are laid out before they grow too long.
    constexpr std::size_t most_kept_text = std::size_t{1} << 20;
    if (kept_text_ && kept_text_->text.size() > most_kept_text)
        lay_out_kept_text();
}

// When text scrolls lines off the screen before what it leaves there, on
// the main screen, in modes that plain_text_layout.h lays text out in, the
// kept text begins at its first CR and the text is read; otherwise nothing is.
bool TextTerminal::began_kept_text(std::string_view text) const
{
    const std::optional<PlainTextModes> modes = emulator_->guard.plain_text_modes();
    const std::size_t first_return = text.find('\r');
    const std::size_t screen_from = unseen_prefix(text, line_feeds_off_the_screen);
    if (!modes || alternate_screen_ || scrolled_back_ > 0 || first_return >= screen_from)
        return false;
    emulator_->guard.write(text.substr(0, first_return));
    auto kept = std::make_unique<KeptText>();
    kept->start.modes = *modes;
    kept->start.screen.reserve(static_cast<std::size_t>(text_cells.width * text_cells.height));
    for (int row = 0; row < text_cells.height; ++row)
        for (int column = 0; column < text_cells.width; ++column) {
            VTermScreenCell c;
            vterm_screen_get_cell(emulator_->screen, VTermPos{row, column}, &c);
            kept->start.screen.push_back({shown_cell(emulator_->screen, c), plainly_blank(c)});
        }
    VTermPos at;
    vterm_state_get_cursorpos(vterm_obtain_state(emulator_->vt), &at);
    kept->start.cursor_row = at.row;
    kept_text_ = std::move(kept);
    read_for_the_screen(text.substr(first_return));
    // Every row has scrolled in since, erased in the pen's colours.
    VTermScreenCell c;
    vterm_screen_get_cell(emulator_->screen, VTermPos{text_cells.height - 1, 0}, &c);
    c.chars[0] = 0;
    kept_text_->start.erased = {shown_cell(emulator_->screen, c), plainly_blank(c)};
    return true;
}

// libvterm reads from the last CR that brings in a whole screen of lines:
// what it shows after is the same whatever the screen showed before.
void TextTerminal::read_for_the_screen(std::string_view text) const
{
    const std::size_t screen_from = unseen_prefix(text, line_feeds_off_the_screen);
    kept_text_->text.append(text);
    emulator_->guard.pass_over(text.substr(0, screen_from));
    reading_for_the_screen_ = true;
    emulator_->guard.write(text.substr(screen_from));
    reading_for_the_screen_ = false;
    // What would scroll out of the kept lines as well need never be laid out.
    const std::size_t unseen = unseen_prefix(kept_text_->text, line_feeds_unseen);
    if (unseen > 0) {
        kept_.clear();
        kept_text_->text.erase(0, unseen);
    }
}

void TextTerminal::lay_out_kept_text() const
{
    if (!kept_text_)
        return;
    const std::unique_ptr<KeptText> kept = std::move(kept_text_);
    lay_out_plain_text(kept->start, kept->text, [this](std::vector<TextCell> line) { push_kept(std::move(line)); });
}

void TextTerminal::push_kept(std::vector<TextCell> line) const
{
    kept_.push_back(std::move(line));
    if (kept_.size() > static_cast<std::size_t>(text_scrollback_lines))
        kept_.pop_front();
}

// The text waits only while the guard says that libvterm would read it in
// whole lines, and nothing reaches libvterm meanwhile: what is passed over
// here is what libvterm would have scrolled out of sight.
void TextTerminal::pass_over_unseen_text() const
{
    const std::size_t unseen = unseen_prefix(waiting_, line_feeds_unseen);
    emulator_->guard.pass_over(std::string_view(waiting_).substr(0, unseen));
    waiting_.erase(0, unseen);
}

TextDamage TextDamage::everything()
{
    TextDamage all;
    all.cells.fill({0, text_cells.width - 1});
    return all;
}

void TextDamage::add(int row, int left, int right)
{
    left = std::max(left, 0);
    right = std::min(right, text_cells.width - 1);
    if (row < 0 || row >= text_cells.height || left > right)
        return;
    Columns& c = cells[static_cast<std::size_t>(row)];
    c = c.empty() ? Columns{left, right} : Columns{std::min(c.left, left), std::max(c.right, right)};
}

// Scrolled back, the screen's rows are shown lower down and the kept lines
// above them move as lines are kept: all of it is drawn again.
void TextTerminal::damaged(int top, int bottom, int left, int right)
{
    if (scrolled_back_ > 0) {
        damage_ = TextDamage::everything();
        return;
    }
    for (int row = top; row <= bottom; ++row)
        damage_.add(row, left, right);
}

namespace {

// A move of rows as the scroll of a region: its rows, and how far they
// went down (up when negative).
struct Scroll {
    int top, bottom, by;
};

Scroll scroll_of(TextDamage::Move m)
{
    return {std::min(m.top, m.to), m.bottom + std::max(m.to - m.top, 0), m.to - m.top};
}

}  // namespace

// Rows top..bottom moved to start at row to; unless whole rows moved, the
// caller draws the rows reached again instead.
void TextTerminal::moved(int top, int bottom, int to, bool whole_rows)
{
    // Beyond a few moves a frame, drawing everything again costs less.
    constexpr std::size_t most_moves = 8;
    if (!whole_rows)
        return;
    if (scrolled_back_ > 0 || damage_.moves.size() == most_moves) {
        damage_ = TextDamage::everything();
        return;
    }
    // The cells still to draw move with their rows; the rows left behind are drawn again.
    const auto before = damage_.cells;
    const int last = to + bottom - top;
    for (int row = top; row <= bottom; ++row)
        if (row < to || row > last)
            damage_.cells[static_cast<std::size_t>(row)] = {0, text_cells.width - 1};
    for (int row = top; row <= bottom; ++row)
        damage_.cells[static_cast<std::size_t>(row - top + to)] = before[static_cast<std::size_t>(row)];
    // A scroll of the region that the last one scrolled, the same way, adds
    // to it: the rows that either left behind are drawn again all the same.
    const Scroll scroll = scroll_of({top, bottom, to});
    if (!damage_.moves.empty()) {
        const Scroll previous = scroll_of(damage_.moves.back());
        if (previous.top == scroll.top && previous.bottom == scroll.bottom && (previous.by < 0) == (scroll.by < 0)) {
            const int by = previous.by + scroll.by;
            if (std::abs(by) > scroll.bottom - scroll.top)
                damage_.moves.pop_back();  // every row is drawn again
            else
                damage_.moves.back() = by < 0 ? TextDamage::Move{scroll.top - by, scroll.bottom, scroll.top}
                                              : TextDamage::Move{scroll.top, scroll.bottom - by, scroll.top + by};
            return;
        }
    }
    damage_.moves.push_back({top, bottom, to});
}

TextDamage TextTerminal::take_damage()
{
    read_waiting_text();
    vterm_screen_flush_damage(emulator_->screen);
    // The cursor's cell is drawn with the cursor; once it moves, the cell it
    // left (wherever its row moves to) is drawn again without.
    const TextCursor at = cursor();
    if (at.visible)
        damage_.add(at.row, at.column, at.column);
    TextDamage taken = std::exchange(damage_, TextDamage{});
    if (at.visible)
        damage_.add(at.row, at.column, at.column);
    leave_out_cells_shown_unchanged(taken, at);
    return taken;
}

// The picture's rows move as the damage says; then of each row's damaged
// columns only the span from the first cell shown otherwise to the last is
// drawn again. A row left behind by a move still shows what it showed.
void TextTerminal::leave_out_cells_shown_unchanged(TextDamage& damage, TextCursor at)
{
    for (const TextDamage::Move& move : damage.moves) {
        const auto before = drawn_;
        for (int row = move.top; row <= move.bottom; ++row)
            if (const int to = row - move.top + move.to; to >= 0 && to < text_cells.height)
                drawn_[static_cast<std::size_t>(to)] = before[static_cast<std::size_t>(row)];
    }
    for (int row = 0; row < text_cells.height; ++row) {
        TextDamage::Columns& columns = damage.cells[static_cast<std::size_t>(row)];
        TextDamage::Columns changed;
        for (int column = columns.left; column <= columns.right; ++column) {
            const Drawn now{cell(row, column), at.visible && at.row == row && at.column == column};
            Drawn& shown = drawn_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            if (now != shown) {
                shown = now;
                changed = changed.empty() ? TextDamage::Columns{column, column} : TextDamage::Columns{changed.left, column};
            }
        }
        columns = changed;
    }
}

TextCell TextTerminal::cell(int row, int column) const
{
    read_waiting_text();
    if (row < 0 || row >= text_cells.height || column < 0 || column >= text_cells.width)
        return TextCell{};
    if (row < scrolled_back_) {
        const auto& line = kept_[kept_.size() - static_cast<std::size_t>(scrolled_back_ - row)];
        return static_cast<std::size_t>(column) < line.size() ? line[static_cast<std::size_t>(column)]
                                                               : TextCell{};
    }
    VTermScreenCell c;
    if (!vterm_screen_get_cell(emulator_->screen, VTermPos{row - scrolled_back_, column}, &c))
        return TextCell{};
    return shown_cell(emulator_->screen, c);
}

TextCursor TextTerminal::cursor() const
{
    read_waiting_text();
    VTermPos at;
    vterm_state_get_cursorpos(vterm_obtain_state(emulator_->vt), &at);
    const int row = at.row + scrolled_back_;
    return {row, at.col, cursor_visible_ && row < text_cells.height};
}

int TextTerminal::scrolled_back() const
{
    read_waiting_text();
    return scrolled_back_;
}

std::size_t TextTerminal::kept_lines() const
{
    read_waiting_text();
    lay_out_kept_text();
    return kept_.size();
}

void TextTerminal::keep(std::vector<TextCell> line)
{
    push_kept(std::move(line));
    // Scrolled back, the lines shown stay where they are as more come.
    if (scrolled_back_ > 0)
        scrolled_back_ = std::min(scrolled_back_ + 1, static_cast<int>(kept_.size()));
    if (scrolled_back_ > 0)
        damage_ = TextDamage::everything();
    ++generation_;
}

void TextTerminal::scroll_back_by(int lines)
{
    if (lines > 0)
        lay_out_kept_text();
    const int back = std::clamp(scrolled_back_ + lines, 0, static_cast<int>(kept_.size()));
    if (back != scrolled_back_) {
        scrolled_back_ = back;
        damage_ = TextDamage::everything();
        ++generation_;
    }
}

bool TextTerminal::scrolls(TerminalKey key)
{
    using enum TerminalKeyName;
    const bool wheel = key.name == wheel_up || key.name == wheel_down;
    const bool paging = (key.name == page_up || key.name == page_down) && key.modifiers == KeyModifiers{.shift = true};
    if (alternate_screen_)
        return wheel;  // a full-screen program's screen has no lines kept
    if (wheel)
        scroll_back_by(key.name == wheel_up ? text_wheel_lines : -text_wheel_lines);
    else if (paging)
        scroll_back_by(key.name == page_up ? text_cells.height - 1 : 1 - text_cells.height);
    else
        scroll_back_by(-scrolled_back_);
    return wheel || paging;
}

void TextTerminal::clear()
{
    read_waiting_text();
    // A reset keeps the alternate screen on and leaves the main one as it was.
    VTermValue off{};
    off.boolean = 0;
    vterm_state_set_termprop(vterm_obtain_state(emulator_->vt), VTERM_PROP_ALTSCREEN, &off);
    vterm_screen_reset(emulator_->screen, 1);
    emulator_->guard.terminal_reset();
    alternate_screen_ = false;
    kept_text_.reset();
    kept_.clear();
    scrolled_back_ = 0;
    damage_ = TextDamage::everything();
    ++generation_;
}

void TextTerminal::press(TerminalKey key)
{
    read_waiting_text();
    if (scrolls(key))
        return;
    const VTermModifier modifiers = vterm_modifiers(key.modifiers);
    if (key.name == TerminalKeyName::character)
        vterm_keyboard_unichar(emulator_->vt, key.character, modifiers);
    else
        vterm_keyboard_key(emulator_->vt, vterm_key(key.name), modifiers);
}

std::string TextTerminal::take_output()
{
    return std::exchange(output_, {});
}

}  // namespace platform
