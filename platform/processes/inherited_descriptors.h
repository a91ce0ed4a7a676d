// The descriptors that the process was given when it started. Commands get
// them as a shell passes them on; every other descriptor is the platform's
// own (the display's connection, the trace, sound, files) and reaches no
// command.
#pragma once

#include <vector>

namespace platform {

class InheritedDescriptors {
public:
    InheritedDescriptors() = default;
    // The descriptors open in this process now, standard streams included.
    static InheritedDescriptors open_now();

    // Marks every open descriptor that is not inherited close-on-exec, and
    // leaves the inherited ones as they are.
    void close_others_on_exec() const;

private:
    std::vector<int> fds_;  // ascending
};

}  // namespace platform
