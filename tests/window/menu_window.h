// The real launcher in a window under Xvfb, started by a test that drives it
// with xdotool and watches its trace, its output and its window's pixels.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/scratch.h"
#include "xvfb.h"

extern char** environ;

namespace window_test {

inline int count_lines(const std::string& text, const std::string& line)
{
    int n = 0;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        n += l == line;
    return n;
}

// Waits up to limit for done() to hold.
inline bool wait_until(const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Skipped without Xvfb; the menu is killed at the end if it still runs. Its
// data file is dir_/menu.dat.
class MenuWindowTest : public testing::Test {
protected:
    explicit MenuWindowTest(const std::string& screen = "1024x768x24") : xvfb_(screen) {}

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
        manager_.reset();
    }

    // openbox on the server, until the test ends; its problem when it cannot start.
    std::optional<std::string> start_window_manager()
    {
        manager_ = std::make_unique<WindowManager>();
        if (manager_->running())
            return std::nullopt;
        return manager_->problem();
    }

    using MoreSettings = std::vector<std::pair<std::string, std::optional<std::string>>>;

    // Writes the data file, starts the menu in a window at scale 1 with its
    // standard input from a pipe (stdin_ is the other end) and its output in
    // dir/out, and waits until the menu is shown. The window's id, or 0.
    // More settings may be given, as (name, value); a value of nullopt
    // leaves the setting unset, to its default.
    unsigned long start_menu(const std::string& menu_dat, const MoreSettings& more = {})
    {
        return launch_menu(menu_dat, more) ? find_window("menu") : 0;
    }
    // As start_menu, but without looking for the window on Xvfb (it may be
    // on another display): whether the menu is shown.
    bool launch_menu(const std::string& menu_dat, const MoreSettings& more = {})
    {
        test_support::write_file(dir_ / "menu.dat", menu_dat);
        if (!spawn_menu(more))
            return false;
        if (!wait_until([&] { return count_lines(trace(), "mouse show") == 1; })) {
            ADD_FAILURE() << "the menu is not shown\n" << trace() << out();
            return false;
        }
        return true;
    }
    // Starts the menu on dir_/menu.dat as it is, without waiting for anything.
    bool spawn_menu(const MoreSettings& more = {})
    {
        std::string out_file = (dir_ / "out").string(), trace_file = (dir_ / "trace").string(),
                    menu = dir_.path().string() + "/";
        int to_stdin[2];
        if (pipe(to_stdin) != 0 || (menu_ = fork()) < 0) {
            ADD_FAILURE() << "cannot start the menu";
            return false;
        }
        if (menu_ == 0) {
            // The menu goes with the test, however the test ends.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            dup2(to_stdin[0], 0);
            close(to_stdin[1]);
            int fd = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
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
            setenv("MENU_TRACE", trace_file.c_str(), 1);
            setenv("MENU", menu.c_str(), 1);
            // No message box waits for a user to close it.
            setenv("MENU_MESSAGE_BOX", "0", 1);
            for (const auto& [name, value] : more) {
                if (value)
                    setenv(name.c_str(), value->c_str(), 1);
                else
                    unsetenv(name.c_str());
            }
            execl(MENU_BINARY, MENU_BINARY, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(to_stdin[0]);
        stdin_ = to_stdin[1];
        return true;
    }
    // Moves the pointer to (x, y) in the window and clicks the left button.
    static bool click(unsigned long window, int x, int y)
    {
        bool moved = xdotool({"mousemove", "--window", std::to_string(window), std::to_string(x), std::to_string(y)});
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return moved && xdotool({"click", "1"});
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
    std::string trace() const { return test_support::read_file(dir_ / "trace"); }
    std::string out() const { return test_support::read_file(dir_ / "out"); }

    Xvfb xvfb_;
    test_support::ScratchDir dir_;
    pid_t menu_ = -1;
    int stdin_ = -1;  // the menu's standard input
    std::unique_ptr<WindowManager> manager_;
};

// A window test of a table whose cases say whether openbox runs (their
// `window_manager`): started with the server, skipped where it cannot start.
template <typename Case>
class WindowManagerCaseTest : public MenuWindowTest, public testing::WithParamInterface<Case> {
protected:
    using MenuWindowTest::MenuWindowTest;
    void SetUp() override
    {
        MenuWindowTest::SetUp();
        if (IsSkipped() || !this->GetParam().window_manager)
            return;
        if (auto problem = start_window_manager())
            GTEST_SKIP() << *problem;
    }
};

}  // namespace window_test
