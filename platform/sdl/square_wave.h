// The speaker: a square wave through SDL audio. The audio device is opened at
// the first tone; without one every tone is silent.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>

#include "platform/display/speaker.h"

namespace platform {

class SquareWave final : public Speaker {
public:
    SquareWave() = default;
    SquareWave(const SquareWave&) = delete;
    SquareWave& operator=(const SquareWave&) = delete;
    ~SquareWave() override;

    // A tone of hz hertz until the next call; 0 (or less) is silence.
    void play(int hz) override;

private:
    bool open_device();
    static void SDLCALL fill(void* self, Uint8* stream, int length);

    SDL_AudioDeviceID device_ = 0;
    bool tried_ = false;           // the device is opened once, or given up once
    int sample_rate_ = 0;
    std::atomic<int> hz_{0};       // set by play, read by the audio thread
    std::uint32_t phase_ = 0;      // the audio thread's own: a full period is 2^32
};

}  // namespace platform
