// The data file's reader and writer under libFuzzer: every input, read as
// menu.dat, saved and read again, gives the same menu and the same bytes.
// Run with -close_fd_mask=3: the reads' reports go to standard output and
// error, which the fuzzer's own output would drown in.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "shell/menu.h"
#include "tests/support/menu_round_trip.h"
#include "tests/support/scratch.h"

namespace {

std::unique_ptr<test_support::ScratchDir> scratch;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Every input is saved twice, with its syncs: memory is the place for it.
    if (std::getenv("TMPDIR") == nullptr && std::filesystem::is_directory("/dev/shm"))
        ::setenv("TMPDIR", "/dev/shm", 1);
    scratch = std::make_unique<test_support::ScratchDir>();
    std::snprintf(DATFILE, sizeof DATFILE, "%s", (*scratch / "menu.dat").c_str());
    std::atexit([] { scratch.reset(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string fault = test_support::round_trip_fault(std::string(reinterpret_cast<const char*>(data), size));
    if (!fault.empty()) {
        std::fprintf(stderr, "round trip: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
