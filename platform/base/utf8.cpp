/*
 * Decodes one UTF-8 sequence per call: the lead byte sets the length, then each continuation byte
 * adds six bits.
 */
#include "platform/base/utf8.h"

namespace platform {

char32_t next_character(std::string_view text, std::size_t& i)
{
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned lead = byte(i++);
    const int extra = lead < 0x80 ? 0 : lead < 0xC2 ? -1 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : lead < 0xF5 ? 3 : -1;
    if (extra <= 0)
        return extra == 0 ? lead : malformed_character;
    char32_t c = lead & (0x3Fu >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i + k >= text.size() || (byte(i + k) & 0xC0) != 0x80)
            return malformed_character;
        c = c << 6 | (byte(i + k) & 0x3Fu);
    }
    constexpr char32_t shortest[] = {0, 0x80, 0x800, 0x10000};
    // The bytes E0 80 80 give 0, below the 0x800 that three bytes need.
    if (c < shortest[extra])
        return malformed_character;
    // After a failure i stays just past the lead byte, so decoding resumes there.
    i += extra;
    return c;
}

}  // namespace platform
