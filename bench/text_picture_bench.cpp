// The text screen's picture: drawn whole, and kept up to date from the
// terminal's damage as a short command's output comes (a one-line echo).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/base/constants.h"
#include "platform/text/text_picture.h"
#include "platform/text/text_terminal.h"

namespace {

using platform::TextTerminal;

// Every row full of text, in two colours, the cursor at the bottom.
void fill(TextTerminal& terminal)
{
    for (int row = 0; row < platform::text_cells.height; ++row) {
        terminal.write(row % 2 ? "\x1b[1;32m" : "\x1b[0m");
        terminal.write(std::string(static_cast<std::size_t>(platform::text_cells.width) - 1,
                                   static_cast<char>('a' + row)));
        if (row + 1 < platform::text_cells.height)
            terminal.write("\r\n");
    }
}

void BM_TextFullRedraw(benchmark::State& state)
{
    TextTerminal terminal;
    fill(terminal);
    gfx::Screen screen(platform::text_screen);
    for (auto _ : state)
        platform::draw_text_screen(terminal, screen);
}
BENCHMARK(BM_TextFullRedraw);

// A shell's echo at the bottom of a full screen, its prompt on the last
// line: the command typed, its line of output, the next prompt; the screen
// scrolls by two lines.
void BM_TextEchoAtTheBottom(benchmark::State& state)
{
    TextTerminal terminal;
    fill(terminal);
    gfx::Screen screen(platform::text_screen);
    terminal.write("\r\n$ ");
    terminal.take_damage();
    platform::draw_text_screen(terminal, screen);
    for (auto _ : state) {
        terminal.write("echo hi\r\nhi\r\n$ ");
        platform::update_text_screen(terminal, terminal.take_damage(), screen);
    }
}
BENCHMARK(BM_TextEchoAtTheBottom);

// The terminal's own part of the echo above, without the picture.
void BM_TextEchoAtTheBottomTerminalOnly(benchmark::State& state)
{
    TextTerminal terminal;
    fill(terminal);
    terminal.write("\r\n$ ");
    for (auto _ : state) {
        terminal.write("echo hi\r\nhi\r\n$ ");
        benchmark::DoNotOptimize(terminal.take_damage());
    }
}
BENCHMARK(BM_TextEchoAtTheBottomTerminalOnly);

// The same on a screen with room below: nothing scrolls.
void BM_TextEchoWithRoom(benchmark::State& state)
{
    TextTerminal terminal;
    fill(terminal);
    gfx::Screen screen(platform::text_screen);
    terminal.take_damage();
    platform::draw_text_screen(terminal, screen);
    for (auto _ : state) {
        terminal.write("\x1b[10;1H$ echo hi\r\nhi\r\n$ ");
        platform::update_text_screen(terminal, terminal.take_damage(), screen);
    }
}
BENCHMARK(BM_TextEchoWithRoom);

// A command's lines of 79 characters (as `cat` of base64 text shows them)
// read in pieces of the given size, the damage taken after each as when a
// picture is drawn after each read: what the terminal costs a megabyte.
void BM_TextLinesReadInPieces(benchmark::State& state)
{
    const auto piece = static_cast<std::size_t>(state.range(0));
    std::string lines;
    for (int i = 0; lines.size() < (std::size_t{1} << 20); ++i)
        lines += std::string(79, static_cast<char>('A' + i % 26)) + "\r\n";
    TextTerminal terminal;
    for (auto _ : state)
        for (std::size_t at = 0; at < lines.size(); at += piece) {
            terminal.write(std::string_view(lines).substr(at, piece));
            benchmark::DoNotOptimize(terminal.take_damage());
        }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
}
BENCHMARK(BM_TextLinesReadInPieces)->Arg(4096)->Arg(40 << 10)->Arg(160 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
