// One pass of the menu's poll loop (a mouse reading and a key test) on the
// headless display, whose script lets polls go by. Goal: the blanker's
// 1,300,000 passes in well under a second, so a pass well under 700 ns.
#include <benchmark/benchmark.h>

#include "platform/dos/dos.h"
#include "platform/dos/interrupts.h"
#include "platform/dos/runtime.h"
#include "platform/headless/headless_display.h"

namespace {

void BM_HeadlessPollPass(benchmark::State& state)
{
    auto& rt = platform::runtime();
    rt.reset();
    auto steps = platform::script::parse("polls 1000000000000\n").steps;
    rt.display = std::make_unique<platform::HeadlessDisplay>(std::move(steps), ".", rt.input, rt.picture);
    rt.picture.screen = std::make_unique<gfx::Screen>(gfx::Size{640, 480});
    REGS r{};
    r.AX = 0;  // driver reset
    int86(0x33, &r, &r);
    for (auto _ : state) {
        r.AX = 3;  // read
        int86(0x33, &r, &r);
        benchmark::DoNotOptimize(r.BX);
        benchmark::DoNotOptimize(kbhit());
    }
    rt.reset();
}
BENCHMARK(BM_HeadlessPollPass);

}  // namespace
