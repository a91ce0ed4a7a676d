#include "platform/sdl/square_wave.h"

#include <cstring>

namespace platform {
namespace {

constexpr int wanted_rate = 44100;
constexpr Sint16 amplitude = 6000;  // about a fifth of full scale: audible, not harsh

}  // namespace

SquareWave::~SquareWave()
{
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SquareWave::play(int hz)
{
    if (hz <= 0) {
        hz_ = 0;
        if (device_ != 0)
            SDL_PauseAudioDevice(device_, 1);
        return;
    }
    if (!open_device())
        return;
    hz_ = hz;
    SDL_PauseAudioDevice(device_, 0);
}

bool SquareWave::open_device()
{
    if (tried_)
        return device_ != 0;
    tried_ = true;
    // SDL's events, which its audio starts, would otherwise take SIGINT and
    // SIGTERM from the program: where no SDL window was made first (the
    // X11 display's tones), nothing else has said so.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    SDL_AudioSpec want{};
    want.freq = wanted_rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &SquareWave::fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    sample_rate_ = have.freq;
    return true;
}

void SDLCALL SquareWave::fill(void* self, Uint8* stream, int length)
{
    auto& wave = *static_cast<SquareWave*>(self);
    int hz = wave.hz_;
    int samples = length / static_cast<int>(sizeof(Sint16));
    if (hz <= 0 || wave.sample_rate_ <= 0) {
        std::memset(stream, 0, static_cast<std::size_t>(length));
        return;
    }
    auto step = static_cast<std::uint32_t>((static_cast<std::uint64_t>(hz) << 32) /
                                           static_cast<std::uint64_t>(wave.sample_rate_));
    for (int i = 0; i < samples; ++i) {
        Sint16 s = wave.phase_ < 0x80000000u ? amplitude : static_cast<Sint16>(-amplitude);
        std::memcpy(stream + i * static_cast<int>(sizeof s), &s, sizeof s);
        wave.phase_ += step;
    }
}

}  // namespace platform
