#include "platform/text/vterm_guard.h"

#include <algorithm>
#include <utility>

#include "platform/base/constants.h"

namespace platform {

namespace {

constexpr unsigned char nul = 0x00, bel = 0x07, can = 0x18, sub = 0x1a, esc = 0x1b, del = 0x7f;

// libvterm 0.1.4 keeps 16 parameters of a control sequence and 15 bytes of
// an escape sequence's intermediates.
constexpr int parameters_kept = 16;
constexpr std::size_t escape_intermediates_kept = 15;
constexpr int parameter_digits_kept = 9;

bool is_intermediate(unsigned char c) { return c >= 0x20 && c <= 0x2f; }
bool is_continuation(unsigned char c) { return c >= 0x80 && c < 0xc0; }

constexpr std::string_view replacement_character = "\xef\xbf\xbd";

// Whether libvterm 0.1.4 never joins the character (whole, in UTF-8) to
// the one before it: one of the blocks in which its table of combining
// characters has none (Latin letters, Greek and Cyrillic, symbols and box
// drawing, kana, CJK, Hangul, emoji).
bool never_combines(std::string_view character)
{
    constexpr std::pair<char32_t, char32_t> blocks[] = {
        {0x00a0, 0x02ff}, {0x0370, 0x0482}, {0x20f0, 0x3029}, {0x3040, 0x3098},
        {0x3400, 0x9fff}, {0xac00, 0xd7a3}, {0x1f000, 0x1faff},
    };
    auto code = static_cast<char32_t>(static_cast<unsigned char>(character[0]) & (0x7f >> character.size()));
    for (const char c : character.substr(1))
        code = code << 6 | (static_cast<unsigned char>(c) & 0x3f);
    return std::ranges::any_of(blocks, [code](auto block) { return code >= block.first && code <= block.second; });
}

// How many bytes follow a UTF-8 character's first byte, as libvterm reads
// them (up to the old forms of five and six bytes); 0 for a byte that is
// not a first byte.
int continuation_bytes(unsigned char c)
{
    return c < 0xc0 ? 0 : c < 0xe0 ? 1 : c < 0xf0 ? 2 : c < 0xf8 ? 3 : c < 0xfc ? 4 : c < 0xfe ? 5 : 0;
}

// libvterm 0.1.4 answers a DECRQSS request it does not know through a
// format that takes the request's length for its text: it reads through
// that number as a pointer. Of device control strings it answers only these
// requests (the pen, the margins, the cursor's shape, protection) and does
// nothing with any other, which the guard therefore drops.
bool answered_safely(std::string_view string)
{
    constexpr std::string_view requests[] = {"\x1bP$qm", "\x1bP$qr", "\x1bP$qs", "\x1bP$q q", "\x1bP$q\"q"};
    return !string.starts_with("\x1bP") || std::ranges::find(requests, string) != std::end(requests);
}

}  // namespace

void VTermGuard::write(std::string_view bytes)
{
    for (const char c : bytes)
        take(static_cast<unsigned char>(c));
    flush();
}

bool VTermGuard::reads_plain_text_in_whole_lines() const
{
    return state_ == State::ground && continuation_bytes_needed_ == 0 && !single_shift_ && !top_and_bottom_margins_ &&
           !left_and_right_margins_;
}

std::size_t VTermGuard::write_until_plain_text_is_read_in_whole_lines(std::string_view bytes)
{
    std::size_t taken = 0;
    while (taken < bytes.size() && !reads_plain_text_in_whole_lines())
        take(static_cast<unsigned char>(bytes[taken++]));
    flush();
    return taken;
}

void VTermGuard::pass_over(std::string_view plain)
{
    const auto last = plain.find_last_not_of("\r\n\t");
    if (last != std::string_view::npos)
        last_character_.assign(1, plain[last]);
}

std::optional<PlainTextModes> VTermGuard::plain_text_modes() const
{
    if (tab_stops_changed_ || sets_not_ascii_ != 0)
        return std::nullopt;
    return modes_;
}

void VTermGuard::terminal_reset()
{
    top_and_bottom_margins_ = left_and_right_margins_ = single_shift_ = false;
    modes_ = {};
    tab_stops_changed_ = false;
    sets_not_ascii_ = 0;
}

void VTermGuard::take(unsigned char c)
{
    // NUL and DEL are ignored by libvterm wherever they come; in a control
    // string they would only split it.
    if (c == nul || c == del)
        return;
    // libvterm 0.1.4 decodes text into an array of one code point per byte,
    // but writes two for a byte that cuts a UTF-8 character short (U+FFFD
    // for what came before it, and the byte's own), past the array's end
    // when its decoder still held the start of a character from an earlier
    // piece of text. So a character's bytes reach libvterm only whole; one
    // cut short by anything is shown as U+FFFD, as libvterm shows it.
    if (continuation_bytes_needed_ > 0 && !(state_ == State::ground && is_continuation(c))) {
        emit(replacement_character);
        partial_character_.clear();
        continuation_bytes_needed_ = 0;
    }
    // CAN and SUB end any sequence or string. What the guard holds is
    // dropped; CAN then also brings libvterm back from any sequence that it
    // was in before the held ESC.
    if (c == can || c == sub) {
        held_.clear();
        state_ = State::ground;
        emit(c);
        return;
    }
    if (c == esc) {
        if (state_ == State::control_string)
            state_ = State::escape_in_string;
        else {
            // An ESC ends any sequence, an ESC after an ESC in a string the string.
            held_.assign(1, static_cast<char>(esc));
            state_ = State::escape;
        }
        return;
    }
    if (c == bel && state_ == State::control_string) {
        end_control_string("\a");
        return;
    }
    // Other controls act at once, in a sequence or string as much as outside.
    if (c < 0x20) {
        emit(c);
        return;
    }
    switch (state_) {
    case State::ground: take_text(c); return;
    case State::escape: take_in_escape(c); return;
    case State::csi_leader:
    case State::csi_parameters:
    case State::csi_intermediates: take_in_csi(c); return;
    case State::control_string:
        if (held_.size() < string_limit + 2)
            held_.push_back(static_cast<char>(c));
        else
            string_too_long_ = true;
        return;
    case State::escape_in_string:
        if (c == '\\') {
            end_control_string("\x1b\\");
            return;
        }
        // Any other byte ends the string and is read after a plain ESC.
        held_.assign(1, static_cast<char>(esc));
        state_ = State::escape;
        take_in_escape(c);
        return;
    }
}

void VTermGuard::take_in_escape(unsigned char c)
{
    if (c == '[') {
        // libvterm begins a control sequence here whatever intermediates came.
        emit("\x1b[");
        held_.clear();
        state_ = State::csi_leader;
        parameter_index_ = 0;
        parameter_digits_ = 0;
        first_parameter_ = 0;
        second_parameter_ = -1;
        csi_leader_or_intermediate_ = false;
        csi_leader_.clear();
        csi_intermediate_ = false;
        return;
    }
    if (c == 'P' || c == ']') {
        // Device control strings and operating system commands. libvterm
        // 0.1.4 takes the length of a string that ends in ESC \ as one less
        // than the bytes since the last byte it saw before: when the ESC and
        // the backslash come in different writes, or a NUL or control comes
        // between them, that is -1, and its handlers of DECRQSS (ESC P $ q),
        // of other requests (ESC P + q) and of titles (ESC ] 0 ;) read that
        // many bytes through whatever lies there. Each string is held here
        // and given to libvterm whole in one write, from its ESC to its
        // terminator, with nothing in between; one longer than string_limit
        // is dropped. libvterm 0.2 reads strings as fragments instead.
        held_.assign({static_cast<char>(esc), static_cast<char>(c)});
        string_too_long_ = false;
        state_ = State::control_string;
        return;
    }
    if (is_intermediate(c)) {
        if (held_.size() < 1 + escape_intermediates_kept)
            held_.push_back(static_cast<char>(c));
        return;
    }
    // Bytes beyond ASCII are ignored after an ESC.
    if (c >= 0x80)
        return;
    state_ = State::ground;
    if (held_ == "\x1b") {
        if (c == 'N' || c == 'O')
            single_shift_ = true;
        if (c == 'c')
            terminal_reset();
        if (c == 'H')  // HTS
            tab_stops_changed_ = true;
    }
    // SCS: a character set designated into G0 .. G3; libvterm knows the
    // US one by B.
    if (held_.size() == 2 && held_[1] >= '(' && held_[1] <= '+') {
        const auto set = static_cast<std::uint8_t>(1u << (held_[1] - '('));
        sets_not_ascii_ = static_cast<std::uint8_t>(c == 'B' ? sets_not_ascii_ & ~set : sets_not_ascii_ | set);
    }
    // Double-height and double-width lines (ESC # 3, 4 and 6) halve a line's
    // width in libvterm 0.1.4 without keeping the cursor within it: a line
    // feed onto such a line, or origin mode, leaves the cursor past its
    // end, and the next character inserted there moves a negative number of
    // cells. The text screen shows every line at one width, so they are
    // not made; CAN brings libvterm back from any sequence that it was in.
    if (held_ == "\x1b#" && (c == '3' || c == '4' || c == '6')) {
        held_.clear();
        emit(can);
        return;
    }
    emit(held_);
    emit(c);
    held_.clear();
}

void VTermGuard::take_in_csi(unsigned char c)
{
    if (state_ == State::csi_leader) {
        if (c >= 0x3c && c <= 0x3f) {
            csi_leader_or_intermediate_ = true;
            csi_leader_.push_back(static_cast<char>(c));
            emit(c);
            return;
        }
        state_ = State::csi_parameters;
    }
    if (state_ == State::csi_parameters) {
        // libvterm 0.1.4 stores every parameter in an array of 16 without a
        // bound: a 17th (as in a true-colour SGR of three colours and a curly
        // underline) is written past it. Parameters after the 16th are left
        // out, as libvterm would read the sequence with only the first 16.
        //
        // It also multiplies a parameter by ten for each digit without a
        // bound, past the range of its long. A parameter keeps at most nine
        // digits after its leading zeros, less than the 2^31 at which
        // libvterm's own flags begin; a greater number is no place or count
        // that the screen can have.
        if (c >= '0' && c <= '9') {
            if (parameter_index_ < parameters_kept && parameter_digits_ < parameter_digits_kept) {
                emit(c);
                if (parameter_digits_ > 0 || c != '0')
                    ++parameter_digits_;
            }
            if (parameter_index_ == 0)
                first_parameter_ = std::min(first_parameter_ * 10 + (c - '0'), repeat_limit);
            if (parameter_index_ == 1)
                second_parameter_ = std::min(std::max(second_parameter_, 0) * 10 + (c - '0'), repeat_limit);
            return;
        }
        if (c == ';' || c == ':') {
            if (parameter_index_ < parameters_kept - 1)
                emit(c);
            parameter_index_ = std::min(parameter_index_ + 1, parameters_kept);
            parameter_digits_ = 0;
            return;
        }
        state_ = State::csi_intermediates;
    }
    if (is_intermediate(c)) {
        csi_leader_or_intermediate_ = true;
        csi_intermediate_ = true;
        emit(c);
        return;
    }
    state_ = State::ground;
    if (c == 'b' && !csi_leader_or_intermediate_) {
        repeat_last_character();
        return;
    }
    note_margins(c);
    note_modes(c);
    // A final byte, or one that makes the sequence invalid; either ends it.
    emit(c);
}

void VTermGuard::note_margins(unsigned char final_byte)
{
    // Top and bottom margins (DECSTBM) of the first row and the last, or
    // none given, are the whole screen's; left and right ones (DECSLRM)
    // count as set once any are given. Whatever else is taken for margins
    // set, as plain text then scrolls whole lines only after a reset.
    if (final_byte == 'r') {
        const bool whole_screen = !csi_leader_or_intermediate_ && parameter_index_ <= 1 && first_parameter_ <= 1 &&
                                  (second_parameter_ == -1 || second_parameter_ == text_cells.height);
        top_and_bottom_margins_ = !whole_screen;
    }
    if (final_byte == 's' && (csi_leader_or_intermediate_ || parameter_index_ > 0 || first_parameter_ > 0))
        left_and_right_margins_ = true;
}

void VTermGuard::note_modes(unsigned char final_byte)
{
    // libvterm 0.1.4 sets or resets only the first mode that SM and RM (and
    // their DEC forms) name; with more than one leader byte or with
    // intermediates a sequence sets none. Any TBC counts as a tab stop cleared.
    if (final_byte == 'g')
        tab_stops_changed_ = true;
    if ((final_byte != 'h' && final_byte != 'l') || csi_intermediate_)
        return;
    const bool set = final_byte == 'h';
    if (csi_leader_.empty() && first_parameter_ == 4)
        modes_.insert = set;
    if (csi_leader_.empty() && first_parameter_ == 20)
        modes_.newline = set;
    if (csi_leader_ == "?" && first_parameter_ == 7)
        modes_.autowrap = set;
}

void VTermGuard::repeat_last_character()
{
    // REP in libvterm 0.1.4 repeats the last glyph by its width until the
    // end of the line: with nothing written yet, or a glyph of no width, the
    // width is 0 and it loops for ever; with a wide glyph it can step past
    // the line's end and write beyond the screen. CAN ends the sequence in
    // libvterm instead, and the last character is written again as text,
    // as often as asked (at most a screenful), so that libvterm moves and
    // wraps as for any text. With no character written yet, nothing is.
    emit(can);
    const int count = std::max(first_parameter_, 1);
    if (last_character_.empty())
        return;
    for (int i = 0; i < count; ++i)
        emit(last_character_);
}

void VTermGuard::take_text(unsigned char c)
{
    if (continuation_bytes_needed_ > 0) {
        partial_character_.push_back(static_cast<char>(c));
        if (--continuation_bytes_needed_ == 0) {
            // libvterm 0.1.4 gives the C1 controls written as characters
            // (U+0080 .. U+009F) a width of -1 and moves the cursor back by
            // it, to before the line's start, where the next insert or
            // scroll moves cells from outside the screen. They are shown
            // as U+FFFD.
            const auto second = static_cast<unsigned char>(partial_character_[1]);
            if (partial_character_.size() == 2 && partial_character_[0] == '\xc2' && second < 0xa0)
                partial_character_ = replacement_character;
            // libvterm 0.1.4 joins a combining character to the one before
            // it in the same write, and in the next write only where the
            // cursor moved on from that one (not in the last column, nor in
            // insert mode): a character that may combine begins a write of
            // its own, so that it shows the same however the reads were cut.
            if (!never_combines(partial_character_))
                flush();
            emit(partial_character_);
            last_character_ = std::exchange(partial_character_, {});
        }
        return;
    }
    if (const int following = continuation_bytes(c); following > 0) {
        partial_character_.assign(1, static_cast<char>(c));
        continuation_bytes_needed_ = following;
        return;
    }
    // libvterm 0.1.4 decodes a piece of text in the character set of its
    // first byte: ASCII after a byte beyond it in the same write goes
    // through its UTF-8 decoder, not the set designated for it (line
    // drawing, say), which then shows or not by where the reads were cut.
    // Such ASCII begins a write of its own.
    if (c < 0x80 && sets_not_ascii_ != 0 && !pending_.empty() && static_cast<unsigned char>(pending_.back()) >= 0x80)
        flush();
    emit(c);
    // A stray continuation byte, or one that begins no character, is shown
    // as U+FFFD and is no character to repeat.
    if (c < 0x80) {
        last_character_.assign(1, static_cast<char>(c));
        single_shift_ = false;
    }
}

void VTermGuard::end_control_string(std::string_view terminator)
{
    state_ = State::ground;
    if (string_too_long_ || !answered_safely(held_)) {
        // Back to libvterm's ground from wherever it was before the ESC.
        emit(can);
    } else {
        held_.append(terminator);
        flush();
        sink_(held_);
    }
    held_.clear();
}

void VTermGuard::emit(unsigned char c)
{
    // libvterm 0.1.4 decodes text into an array on its stack as long as the
    // whole write: a write of megabytes overflows the stack. It is given
    // pieces of at most piece_limit bytes. libvterm 0.3 decodes into a
    // buffer of its own instead. A piece ends before a character that would
    // not fit in it whole: libvterm 0.1.4 shows a character split between
    // two writes as U+FFFD, and the next text after another.
    constexpr std::size_t longest_character = 6;
    if (!is_continuation(c) && pending_.size() + longest_character > piece_limit)
        flush();
    pending_.push_back(static_cast<char>(c));
}

void VTermGuard::emit(std::string_view bytes)
{
    for (const char c : bytes)
        emit(static_cast<unsigned char>(c));
}

void VTermGuard::flush()
{
    if (!pending_.empty())
        sink_(pending_);
    pending_.clear();
}

}  // namespace platform
