// The speaker's square wave, recorded through SDL's disk audio driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/sdl/square_wave.h"
#include "tests/support/scratch.h"

namespace platform {
namespace {

// The samples written while the wave played (until the driver had written
// at least 2000 of them, however loaded the machine), then fell silent.
std::vector<Sint16> recorded(const std::string& file, int hz)
{
    using namespace std::chrono_literals;
    {
        test_support::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        test_support::ScopedEnv output("SDL_DISKAUDIOFILE", file);
        test_support::ScopedEnv delay("SDL_DISKAUDIODELAY", "1");
        SquareWave wave;
        wave.play(hz);
        const auto written = [&] {
            std::error_code none_yet;
            const auto size = std::filesystem::file_size(file, none_yet);
            return none_yet ? 0 : size;
        };
        const auto limit = std::chrono::steady_clock::now() + 10s;
        while (written() < 2000 * sizeof(Sint16) && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(10ms);
        wave.play(0);
    }
    std::string bytes = test_support::read_file(file);
    std::vector<Sint16> samples(bytes.size() / sizeof(Sint16));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(Sint16));
    return samples;
}

TEST(SquareWave, PlaysAToneOfTheFrequencyGiven)
{
    test_support::ScratchDir dir;
    // 441 Hz at 44100 samples a second: 50 samples high, 50 low.
    auto samples = recorded(dir / "wave.raw", 441);
    ASSERT_GE(samples.size(), 1000u) << "the disk driver wrote too little";
    int first_edge = -1;
    for (std::size_t i = 1; i < samples.size() && first_edge < 0; ++i)
        if (samples[i] != samples[i - 1])
            first_edge = static_cast<int>(i);
    ASSERT_GE(first_edge, 0) << "no edge in the wave";
    for (int i = first_edge; i + 100 < 1000; ++i) {
        ASSERT_NE(samples[i], 0) << "sample " << i;
        ASSERT_EQ(samples[i], static_cast<Sint16>(-samples[i + 50])) << "half a period after sample " << i;
        ASSERT_EQ(samples[i], samples[i + 100]) << "a period after sample " << i;
    }
}

TEST(SquareWave, SilenceWithoutAToneAndWithoutADevice)
{
    test_support::ScratchDir dir;
    {
        // Without a tone the device is not even opened: the disk driver
        // writes no file.
        test_support::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        test_support::ScopedEnv output("SDL_DISKAUDIOFILE", (dir / "silence.raw").string());
        SquareWave wave;
        wave.play(0);
        wave.play(-3);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "silence.raw"));
    {
        test_support::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
        SquareWave wave;
        wave.play(80);  // no device: nothing happens
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the audio subsystem is given back";
        wave.play(0);
        wave.play(-3);
    }
}

}  // namespace
}  // namespace platform
