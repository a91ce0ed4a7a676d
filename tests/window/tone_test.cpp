// On an X display the menu's window needs libX11 alone: SDL is mapped only
// once a tone sounds (the editors' error tone), and the tone then plays,
// SIGTERM still ending the program.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "menu_window.h"
#include "tests/support/scratch.h"
#include "xvfb.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using test_support::read_file;
using window_test::count_lines;
using window_test::wait_until;
using window_test::xdotool;

class ToneWindowTest : public window_test::MenuWindowTest {};

// Entry 0 (its cell's centre at (118, 147)) waits after writing its
// launcher's maps (the command's shell is the launcher's child): to
// `before` the first time, to `after` the next.
std::string menu_writing_maps(const fs::path& dir)
{
    test_support::write_file(dir / "maps.sh", "if [ -e before ]; then cat /proc/$PPID/maps > after; "
                                              "else cat /proc/$PPID/maps > before; fi\n");
    std::string menu = "7 1 15\r\ny n Maps," + dir.string() + ",. ./maps.sh,\r\n";
    for (int i = 1; i < 29; ++i)
        menu += "n n ,,,\r\n";
    return menu + "n n DOS,Menu,,\r\n";
}

// How many times the prompt after a waiting entry's command was shown.
int prompts(const std::string& out)
{
    int n = 0;
    for (auto at = out.find(" Enter to continue:  \n"); at != std::string::npos;
         at = out.find(" Enter to continue:  \n", at + 1))
        ++n;
    return n;
}

// Whether the disk audio driver's file holds a sound: bytes that are not all silence.
bool sounded(const fs::path& file)
{
    const std::string samples = read_file(file);
    return samples.find_first_not_of(std::string(1, '\0')) != std::string::npos;
}

TEST_F(ToneWindowTest, SdlIsMappedOnlyOnceATonePlays)
{
    const fs::path tone = dir_ / "tone.raw";
    unsigned long window = start_menu(menu_writing_maps(dir_.path()),
                                      {{"MENU_CONSOLE", "terminal"},
                                       {"SDL_AUDIODRIVER", "disk"},
                                       {"SDL_DISKAUDIOFILE", tone.string()},
                                       {"SDL_DISKAUDIODELAY", "1"}});
    ASSERT_NE(window, 0u);
    // The command's `run`th prompt is answered, and the menu is shown for
    // the `shown`th time.
    const auto run_entry_0 = [&](int run, int shown) {
        ASSERT_TRUE(click(window, 118, 147));
        ASSERT_TRUE(wait_until([&] { return prompts(out()) == run; })) << trace() << out();
        ASSERT_EQ(write(stdin_, "\n", 1), 1);
        ASSERT_TRUE(wait_until([&] { return count_lines(trace(), "mouse show") == shown; })) << trace();
    };
    run_entry_0(1, 2);
    ASSERT_TRUE(wait_until([&] { return fs::exists(dir_ / "before"); }));
    EXPECT_THAT(read_file(dir_ / "before"), AllOf(HasSubstr("libX11"), Not(HasSubstr("libSDL2"))));
    EXPECT_FALSE(fs::exists(tone)) << "silence opens no audio device";

    // In the form of an empty cell, Left at the field's start sounds the error tone.
    window = window_test::find_window("menu");
    ASSERT_TRUE(xdotool({"mousemove", "--window", std::to_string(window), "197", "206"}));
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(xdotool({"key", "Insert"}));
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(xdotool({"key", "Left"}));
    EXPECT_TRUE(wait_until([&] { return sounded(tone); }, 5s)) << "the tone played";
    ASSERT_TRUE(xdotool({"key", "F10"}));
    ASSERT_TRUE(wait_until([&] { return count_lines(trace(), "mouse show") == 3; })) << trace();

    window = window_test::find_window("menu");
    run_entry_0(2, 4);
    ASSERT_TRUE(wait_until([&] { return fs::exists(dir_ / "after"); }));
    EXPECT_THAT(read_file(dir_ / "after"), HasSubstr("libSDL2"));
    // SDL's sound takes none of the program's signals.
    ASSERT_EQ(kill(menu_, SIGTERM), 0);
    EXPECT_EQ(wait_for_menu(10s), 128 + SIGTERM) << trace();
}

}  // namespace
