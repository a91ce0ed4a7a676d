/*
 * Records the numbers of the descriptors open at one moment, then marks the gaps between them
 * close-on-exec. The record must therefore be taken before the process opens descriptors of its
 * own.
 */
#include "platform/processes/inherited_descriptors.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

InheritedDescriptors InheritedDescriptors::open_now()
{
    InheritedDescriptors inherited;
    DIR* listing = ::opendir("/proc/self/fd");
    if (listing == nullptr) {
        // Without /proc, only the standard streams are known to be there.
        for (int fd = 0; fd <= 2; ++fd)
            if (::fcntl(fd, F_GETFD) >= 0)
                inherited.fds_.push_back(fd);
        return inherited;
    }
    while (const dirent* entry = ::readdir(listing)) {
        char* end = nullptr;
        long fd = std::strtol(entry->d_name, &end, 10);
        // Skips "." and "..", and the descriptor that reads the listing, which is closed below.
        if (end != entry->d_name && *end == '\0' && fd != ::dirfd(listing))
            inherited.fds_.push_back(static_cast<int>(fd));
    }
    ::closedir(listing);
    std::sort(inherited.fds_.begin(), inherited.fds_.end());
    return inherited;
}

void InheritedDescriptors::close_others_on_exec() const
{
    unsigned first = 0;
    for (int fd : fds_) {
        auto inherited = static_cast<unsigned>(fd);
        // With 0, 1, 2 and 5 inherited, 3 to 4 and 6 upward are marked. For descriptor 0 the test
        // also keeps inherited - 1 from wrapping.
        if (inherited > first)
            ::close_range(first, inherited - 1, CLOSE_RANGE_CLOEXEC);
        first = inherited + 1;
    }
    ::close_range(first, ~0u, CLOSE_RANGE_CLOEXEC);
}

}  // namespace platform
