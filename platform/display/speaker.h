// The speaker of sound and nosound, made by a display where it plays.
#pragma once

#include <functional>
#include <memory>

namespace platform {

class Speaker {
public:
    virtual ~Speaker() = default;
    // A tone of hz hertz until the next call; 0 (or less) is silence.
    virtual void play(int hz) = 0;
};

// Makes a speaker when the first tone sounds; null where none can be made
// (every tone is silent then).
using SpeakerMaker = std::function<std::unique_ptr<Speaker>()>;

}  // namespace platform
