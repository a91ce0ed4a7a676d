// What stands between a program's output and libvterm 0.1.4 (Debian 12's):
// the bytes pass on unchanged except where that libvterm would crash or
// hang on them, and they reach it in bounded pieces. The guard follows
// libvterm's own parser byte for byte so that it always knows what libvterm
// will make of the next byte; each rule in vterm_guard.cpp names the fault
// it is for, so that it can go when a libvterm without it is shipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <optional>
#include <string_view>

#include "platform/text/plain_text_layout.h"

namespace platform {

class VTermGuard {
public:
    // Given one piece at a time: at most piece_limit bytes of text and
    // sequences, or one whole control string (at most string_limit bytes
    // and its introducer and terminator).
    using Sink = std::function<void(std::string_view)>;

    static constexpr std::size_t piece_limit = 4096;
    static constexpr std::size_t string_limit = 4096;
    // A repeat of the last character is shown at most a screenful of times.
    static constexpr int repeat_limit = 80 * 25;

    explicit VTermGuard(Sink to_libvterm) : sink_(std::move(to_libvterm)) {}

    // A program's output, in pieces of any size split anywhere.
    void write(std::string_view bytes);

    // Whether plain text (jump_scroll.h) would now be read by libvterm as
    // text within a scrolling region of the whole screen, nothing half read
    // before it, no single shift waiting for the next character.
    bool reads_plain_text_in_whole_lines() const;
    // The modes in which libvterm lays plain text out, while its tab stops
    // are every eight columns and every character set it may shift in
    // shows ASCII as itself: plain_text_layout.h lays it out the same.
    std::optional<PlainTextModes> plain_text_modes() const;
    // Passes bytes on until libvterm would read plain text in whole lines
    // again (a sequence ended, a character completed), or all of them; how
    // many it took.
    std::size_t write_until_plain_text_is_read_in_whole_lines(std::string_view bytes);
    // Plain text that is not passed on, taken as if it had been: a repeat
    // after it repeats its last character.
    void pass_over(std::string_view plain);
    // libvterm was reset: its margins and character sets are as at first.
    void terminal_reset();

private:
    enum class State : std::uint8_t {
        ground,
        escape,           // after ESC, held here with its intermediates
        csi_leader,
        csi_parameters,
        csi_intermediates,
        control_string,   // after ESC P or ESC ], held here
        escape_in_string,
    };

    void take(unsigned char c);
    void take_in_escape(unsigned char c);
    void take_in_csi(unsigned char c);
    void take_text(unsigned char c);
    void end_control_string(std::string_view terminator);
    void note_margins(unsigned char final_byte);
    void note_modes(unsigned char final_byte);
    void repeat_last_character();
    void emit(unsigned char c);
    void emit(std::string_view bytes);
    void flush();

    Sink sink_;
    std::string pending_;  // what goes to libvterm at the next flush
    State state_ = State::ground;
    std::string held_;     // an escape sequence or control string not yet passed on
    bool string_too_long_ = false;

    // The sequence being passed on: its parameter's place, the first
    // parameter's value and whether it has a leader or intermediates.
    int parameter_index_ = 0;
    int parameter_digits_ = 0;  // after its leading zeros
    int first_parameter_ = 0;
    int second_parameter_ = -1;  // -1 when there is none
    bool csi_leader_or_intermediate_ = false;
    std::string csi_leader_;
    bool csi_intermediate_ = false;

    // What would keep plain text from scrolling whole lines: margins set
    // (or maybe set) by a sequence, and a single shift (SS2, SS3) that the
    // next character would use.
    bool top_and_bottom_margins_ = false;
    bool left_and_right_margins_ = false;
    bool single_shift_ = false;

    // What plain text is laid out by: its modes, and whether a tab stop
    // was set or cleared or a character set other than ASCII designated
    // (into one of G0 .. G3, a bit each) since the last reset.
    PlainTextModes modes_;
    bool tab_stops_changed_ = false;
    std::uint8_t sets_not_ascii_ = 0;

    // The last graphic character written, whole, in UTF-8, and the one being
    // read, held until the continuation bytes it still needs have come.
    std::string last_character_;
    std::string partial_character_;
    int continuation_bytes_needed_ = 0;
};

}  // namespace platform
