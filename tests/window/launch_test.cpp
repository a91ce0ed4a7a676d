// The real launcher in a window under Xvfb: a click on a waiting entry runs
// its command, the wait prompt takes Enter from standard input, and the menu
// comes back in the same window; an entry typed into the entry form runs
// when its cell is clicked.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/scratch.h"
#include "xvfb.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using test_support::read_file;

int count_lines(const std::string& text, const std::string& line)
{
    int n = 0;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        n += l == line;
    return n;
}

// Waits up to limit for done() to hold.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s)
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class WindowLaunchTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!xvfb_.running())
            GTEST_SKIP() << xvfb_.problem();
    }
    void TearDown() override
    {
        if (menu_ > 0) {
            kill(menu_, SIGKILL);
            waitpid(menu_, nullptr, 0);
        }
        if (stdin_ >= 0)
            close(stdin_);
    }

    // Starts the menu in a window at scale 1, reading standard input from
    // the pipe's other end and writing its output to dir/out.
    void start_menu(int stdin_read, int stdin_write)
    {
        std::string out = (dir_ / "out").string(), trace = (dir_ / "trace").string(),
                    menu = dir_.path().string() + "/";
        menu_ = fork();
        ASSERT_GE(menu_, 0);
        if (menu_ == 0) {
            // The menu goes with the test, however the test ends.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            dup2(stdin_read, 0);
            close(stdin_write);
            int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
            dup2(fd, 2);
            // None of the host's own settings: only those this test gives.
            std::vector<std::string> settings;
            for (char** e = environ; *e != nullptr; ++e)
                if (std::string_view(*e).starts_with("MENU"))
                    settings.emplace_back(*e, std::string_view(*e).find('='));
            for (const std::string& name : settings)
                unsetenv(name.c_str());
            setenv("MENU_DISPLAY", "window", 1);
            setenv("MENU_SCALE", "1", 1);
            setenv("MENU_TRACE", trace.c_str(), 1);
            setenv("MENU", menu.c_str(), 1);
            execl(MENU_BINARY, MENU_BINARY, static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    // Starts the menu on a data file whose entry 0 has this line (the other
    // entries empty, the exit cell "DOS" under the title "Menu"), and waits
    // for its window. The menu's standard input is a pipe written at stdin_.
    void open_menu(const std::string& entry0)
    {
        std::string menu = "7 1 15\r\n" + entry0 + "\r\n";
        for (int i = 1; i < 29; ++i)
            menu += "n n ,,,\r\n";
        menu += "n n DOS,Menu,,\r\n";
        test_support::write_file(dir_ / "menu.dat", menu);

        int to_stdin[2];
        ASSERT_EQ(pipe(to_stdin), 0);
        start_menu(to_stdin[0], to_stdin[1]);
        close(to_stdin[0]);
        stdin_ = to_stdin[1];
        ASSERT_TRUE(wait_until([&] { return count_lines(trace(), "mouse show") == 1; })) << trace() << out();
        window_ = window_test::find_window("menu");
        ASSERT_NE(window_, 0u) << "no visible window titled menu";
    }
    // Moves the pointer over (x, y) of the window, long enough for the menu to read it.
    void point_at(int x, int y)
    {
        ASSERT_TRUE(window_test::xdotool({"mousemove", "--window", std::to_string(window_), std::to_string(x),
                                          std::to_string(y)}));
        std::this_thread::sleep_for(200ms);
    }
    // The exit status, or -1 when the menu does not end within limit.
    int wait_for_menu(std::chrono::milliseconds limit)
    {
        int status = 0;
        if (!wait_until([&] { return waitpid(menu_, &status, WNOHANG) == menu_; }, limit))
            return -1;
        menu_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::string trace() const { return read_file(dir_ / "trace"); }
    std::string out() const { return read_file(dir_ / "out"); }

    window_test::Xvfb xvfb_;
    test_support::ScratchDir dir_;
    pid_t menu_ = -1;
    int stdin_ = -1;
    unsigned long window_ = 0;
};

TEST_F(WindowLaunchTest, ClickRunsAWaitingEntryAndTheMenuComesBackAfterEnter)
{
    // Entry 0 waits for "touch done"; its cell's centre is (118, 147).
    ASSERT_NO_FATAL_FAILURE(open_menu("y n Touch," + dir_.path().string() + ",touch done,"));
    ASSERT_NO_FATAL_FAILURE(point_at(118, 147));
    ASSERT_TRUE(window_test::xdotool({"click", "1"}));

    ASSERT_TRUE(wait_until([&] { return fs::exists(dir_ / "done"); })) << trace();
    ASSERT_TRUE(wait_until([&] { return out().find(" Enter to continue:  \n") != std::string::npos; }))
        << "the prompt is not shown while the program waits for Enter: " << out();
    EXPECT_EQ(count_lines(trace(), "graphics open 640 480"), 1) << "back before Enter";

    ASSERT_EQ(write(stdin_, "\n", 1), 1);
    ASSERT_TRUE(wait_until([&] { return count_lines(trace(), "mouse show") == 2; })) << trace();
    EXPECT_EQ(count_lines(trace(), "graphics open 640 480"), 2) << trace();
    unsigned long again = window_test::find_window("menu");
    ASSERT_NE(again, 0u) << "the window is not shown again";
    EXPECT_TRUE(wait_until([&] { return window_test::window_pixel(again, 5, 5) == 0xAAAAAAu; }))
        << "the menu's light grey background";

    // Esc in the window ends the program as at any menu.
    window_test::xdotool({"mousemove", "--window", std::to_string(again), "300", "300"});
    window_test::xdotool({"key", "Escape"});
    EXPECT_EQ(wait_for_menu(10s), 69) << trace();
}

TEST_F(WindowLaunchTest, EntryMadeInTheFormRunsWhenItsCellIsClicked)
{
    // The directory is typed into the form: 50 characters at most, none
    // refused there.
    const std::string directory = dir_.path().string();
    if (directory.size() > 50 ||
        directory.find_first_not_of("/-_.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") !=
            std::string::npos)
        GTEST_SKIP() << "the scratch directory " << directory << " cannot be typed into the form";
    ASSERT_NO_FATAL_FAILURE(open_menu("n n ,,,"));

    // Entry 7, empty, has its cell's centre at (197, 206).
    ASSERT_NO_FATAL_FAILURE(point_at(197, 206));
    ASSERT_TRUE(window_test::xdotool({"key", "Insert"}));
    ASSERT_TRUE(window_test::xdotool({"type", "Touch"}));
    ASSERT_TRUE(window_test::xdotool({"key", "Return"}));
    ASSERT_TRUE(window_test::xdotool({"type", directory}));
    ASSERT_TRUE(window_test::xdotool({"key", "Return"}));
    ASSERT_TRUE(window_test::xdotool({"type", "touch done"}));
    ASSERT_TRUE(window_test::xdotool({"key", "F10"}));

    const std::string line = "n n Touch," + directory + ",touch done,\r\n";
    ASSERT_TRUE(wait_until([&] { return read_file(dir_ / "menu.dat").find(line) != std::string::npos; }))
        << read_file(dir_ / "menu.dat");
    ASSERT_TRUE(wait_until([&] { return count_lines(trace(), "mouse show") == 2; })) << "the menu repainted";
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(window_test::xdotool({"click", "1"}));

    // A non-waiting entry hands the process over to its command.
    EXPECT_EQ(wait_for_menu(10s), 0) << trace();
    EXPECT_TRUE(fs::exists(dir_ / "done")) << trace();
}

}  // namespace
