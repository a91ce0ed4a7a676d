// The event trace: quoting, appending, and a trace that is not inherited.
#include <gtest/gtest.h>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "trace_fixture.h"
#include "platform/dos/runtime.h"
#include "platform/settings/trace.h"

namespace {

using test_support::read_file;
using test_support::ScratchDir;
using trace_test::TraceCapture;

TEST(Quoted, EscapesAsC)
{
    struct Case {
        std::string text;
        std::string quoted;
    };
    // A control character without a letter of its own becomes three octal digits, 0x1a giving
    // \032. The full three are needed: a zero byte before the digit 7 gives \0007, where a shorter
    // escape would swallow the 7. Bytes above 0x7f pass unchanged. Texts holding a zero byte are
    // built with a length, or they would end at it.
    const Case cases[] = {
        {"", R"("")"},
        {"ls -l", R"("ls -l")"},
        {R"(c:\command.com)", R"("c:\\command.com")"},
        {R"(say "hi")", R"("say \"hi\"")"},
        {"a\nb\tc\rd", R"("a\nb\tc\rd")"},
        {std::string("\x01z\x1a", 3), R"("\001z\032")"},
        {std::string("\0" "7", 2), R"("\0007")"},
        {"\x1b[0m", R"("\033[0m")"},
        {"\x7f", R"("\177")"},
        {"caf\xc3\xa9", "\"caf\xc3\xa9\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(platform::quoted(c.text), c.quoted);
    }
}

TEST(Trace, AppendsOneLineAnEventToWhatTheFileHeld)
{
    ScratchDir dir;
    std::string path = dir / "trace.txt";
    test_support::write_file(path, "earlier\n");
    {
        TraceCapture t(path);
        platform::trace("graphics open 640 480");
        platform::trace("setdisk 3");
    }
    EXPECT_EQ(read_file(path), "earlier\ngraphics open 640 480\nsetdisk 3\n");
}

TEST(Trace, WithoutATraceNothingIsWritten)
{
    ScratchDir dir;
    std::string path = dir / "trace.txt";
    { TraceCapture t(path); }
    // The capture above has already closed its trace, so this line has nowhere to go; the next one
    // follows an open with an empty name while no trace is open.
    platform::trace("nobody reads this");
    platform::runtime().trace.open("");
    platform::trace("nor this");
    EXPECT_EQ(read_file(path), "");
}

// A full disk: the trace ends with one word on standard error, and the
// service that traced goes on as if nothing happened.
TEST(Trace, ATraceThatCannotBeWrittenSaysSoOnceAndEnds)
{
    // On Linux this device opens normally and fails each write with ENOSPC, so the error comes
    // from writing and not from opening.
    TraceCapture t("/dev/full");
    testing::internal::CaptureStderr();
    // The failing write sets errno to ENOSPC, so a different value is put in first to show that it
    // is restored.
    errno = ENOENT;
    platform::trace("graphics open 640 480");
    EXPECT_EQ(errno, ENOENT);
    // The message is compared as a whole below, so a second one for this event would fail the
    // test.
    platform::trace("setdisk 3");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "menu: MENU_TRACE=\"/dev/full\" cannot be written: No space left on device; the run goes on "
              "without the trace\n");
}

TEST(Trace, KeepsErrnoForTheServiceThatTraces)
{
    ScratchDir dir;
    TraceCapture t(dir / "trace.txt");
    errno = ENOENT;
    platform::trace("chdir \"x\" failed");
    EXPECT_EQ(errno, ENOENT);
}

TEST(Trace, TheTraceFileIsNotInheritedByChildren)
{
    ScratchDir dir;
    std::string path = dir / "trace.txt";
    TraceCapture t(path);
    int found = 0;
    // Linux lists each open descriptor of the process here as a link named by its number.
    DIR* fds = ::opendir("/proc/self/fd");
    ASSERT_NE(fds, nullptr);
    while (dirent* e = ::readdir(fds)) {
        char target[4096];
        std::string link = std::string("/proc/self/fd/") + e->d_name;
        // readlink adds no closing zero, so the text is built from the returned length.
        ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
        // The entries . and .. are no links, so readlink gives -1 for them and they are skipped.
        // The target is the resolved path, so the scratch path must match it letter for letter.
        if (n <= 0 || std::string(target, static_cast<std::size_t>(n)) != path)
            continue;
        ++found;
        // The entry's name is the descriptor number; FD_CLOEXEC makes the system close it when a
        // child executes another program.
        EXPECT_TRUE(::fcntl(std::atoi(e->d_name), F_GETFD) & FD_CLOEXEC) << link;
    }
    ::closedir(fds);
    // Without this count the test would pass even if no descriptor matched and the flag were never
    // looked at.
    EXPECT_EQ(found, 1);
}

}  // namespace
