/*
 * Scans runs of terminal bytes from either end. The forward scan measures how far plain bytes
 * reach, in blocks of sixteen where SSE2 exists, and the search for the next run worth holding
 * back repeats it after each byte that breaks a run. The backward scan steps over line feeds from
 * the end, then looks for a CR before them. No state is kept between calls.
 */
#include "platform/text/jump_scroll.h"

#include <string.h>

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

std::size_t plain_prefix(std::string_view bytes)
{
    std::size_t at = 0;
#if defined(__SSE2__)
    // Text beyond ASCII has no plain text at most of its bytes.
    if (bytes.empty() || !is_plain_text(bytes[0]))
        return 0;
    // Sixteen bytes at a time; compared as signed bytes, those from 0x80 are below the space.
    const __m128i below_space = _mm_set1_epi8(0x1f), del = _mm_set1_epi8(0x7f);
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), tab = _mm_set1_epi8('\t');
    for (; at + 16 <= bytes.size(); at += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at));
        const __m128i printable = _mm_and_si128(_mm_cmpgt_epi8(b, below_space), _mm_cmplt_epi8(b, del));
        const __m128i controls = _mm_or_si128(_mm_cmpeq_epi8(b, cr), _mm_or_si128(_mm_cmpeq_epi8(b, lf), _mm_cmpeq_epi8(b, tab)));
        const auto plain = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(printable, controls)));
        // Bit 0 stands for the first byte of the block, so the ones counted from the bottom are
        // the plain bytes before the first other one: 0xfff7 gives 3.
        if (plain != 0xffff)
            return at + static_cast<std::size_t>(std::countr_one(plain));
    }
#endif
    // What is left is shorter than a block, or is all of the bytes without SSE2.
    const std::string_view rest = bytes.substr(at);
    return at + static_cast<std::size_t>(std::ranges::find_if_not(rest, is_plain_text) - rest.begin());
}

std::size_t unseen_prefix(std::string_view plain, std::size_t line_feeds)
{
    // The search covers the bytes before at, so a line feed once found is not found again. For
    // "a\rb\nc\n" and two line feeds, at goes 6, 5, 3, and the CR at 1 is the answer.
    std::size_t at = plain.size();
    for (std::size_t found = 0; found < line_feeds; ++found) {
        const void* line_feed = memrchr(plain.data(), '\n', at);
        if (!line_feed)
            return 0;
        at = static_cast<std::size_t>(static_cast<const char*>(line_feed) - plain.data());
    }
    const void* carriage_return = memrchr(plain.data(), '\r', at);
    return carriage_return ? static_cast<std::size_t>(static_cast<const char*>(carriage_return) - plain.data()) : 0;
}

std::size_t next_plain_text(std::string_view bytes, std::size_t line_feeds)
{
    for (std::size_t at = 0; at < bytes.size();) {
        const std::string_view plain = bytes.substr(at, plain_prefix(bytes.substr(at)));
        // A run that reaches the end counts however few its line feeds are, since more text may
        // still follow it.
        if (at + plain.size() == bytes.size() || static_cast<std::size_t>(std::ranges::count(plain, '\n')) >= line_feeds)
            return at;
        at += plain.size() + 1;  // past the byte that ends it
    }
    return bytes.size();
}

}  // namespace platform
