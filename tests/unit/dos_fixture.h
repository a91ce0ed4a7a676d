// Shared set-up of the tests of the DOS services: the scratch directory and
// file helpers of every test program, the fresh runtime of every unit test,
// and a full disk.
#pragma once

#include <csignal>
#include <sys/resource.h>

#include "tests/support/fresh_runtime.h"
#include "tests/support/scratch.h"

namespace dos_test {

// A file-size limit stands for a full disk: writes beyond it fail with EFBIG.
// For a death test's child only; the limit stays for the rest of the process.
inline void limit_file_size(rlim_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace dos_test
