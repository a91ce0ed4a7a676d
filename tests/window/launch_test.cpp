// The real launcher in a window under Xvfb: a click on a waiting entry runs
// its command, the wait prompt takes Enter from standard input, and the menu
// comes back in the same window.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string read_file(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int count_lines(const std::string& text, const std::string& line)
{
    int n = 0;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        n += l == line;
    return n;
}

// Waits up to limit for done() to hold.
bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s)
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

bool have_program(const char* name)
{
    return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// Standard output of a shell command, trailing line end removed.
std::string output_of(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, p) != nullptr)
            out += buffer;
        pclose(p);
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// A child process, killed with its group if still running at the end.
class Child {
public:
    ~Child() { stop(); }
    void start(const std::function<void()>& in_child)
    {
        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            setpgid(0, 0);
            in_child();
            _exit(127);
        }
    }
    // The exit status, or -1 when it does not end within limit.
    int wait(std::chrono::milliseconds limit)
    {
        int status = -1;
        bool ended = wait_for([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, limit);
        if (!ended)
            return -1;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    void stop()
    {
        if (pid_ > 0) {
            kill(-pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
};

class WindowLaunchTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!have_program("Xvfb") || !have_program("xdotool"))
            GTEST_SKIP() << "Xvfb and xdotool are needed (Debian packages xvfb, xdotool)";
        std::string tmpl = (fs::temp_directory_path() / "menuwindowXXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = fs::canonical(tmpl);

        // Xvfb picks a free display and writes its number to the pipe.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        xvfb_.start([&] {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
        });
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        display_ = ":" + number;
    }
    void TearDown() override
    {
        menu_.stop();
        xvfb_.stop();
        if (!dir_.empty())
            fs::remove_all(dir_);
    }

    std::string xdotool(const std::string& args) const
    {
        return output_of("DISPLAY=" + display_ + " xdotool " + args + " 2>/dev/null");
    }

    fs::path dir_;
    std::string display_;
    Child xvfb_;
    Child menu_;
};

TEST_F(WindowLaunchTest, ClickRunsAWaitingEntryAndTheMenuComesBackAfterEnter)
{
    // Entry 0 waits for "touch done"; its cell's centre is (118, 147) on the
    // 640 x 480 screen, shown at scale 1.
    std::string entry = "y n Touch," + dir_.string() + ",touch done,\r\n";
    std::string menu = "7 1 15\r\n" + entry;
    for (int i = 1; i < 29; ++i)
        menu += "n n ,,,\r\n";
    menu += "n n DOS,Menu,,\r\n";
    std::ofstream(dir_ / "menu.dat", std::ios::binary) << menu;

    int to_stdin[2];
    ASSERT_EQ(pipe(to_stdin), 0);
    fs::path trace = dir_ / "trace", out = dir_ / "out";
    menu_.start([&] {
        dup2(to_stdin[0], 0);
        close(to_stdin[1]);
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        dup2(fd, 2);
        setenv("DISPLAY", display_.c_str(), 1);
        setenv("MENU_DISPLAY", "window", 1);
        setenv("MENU_SCALE", "1", 1);
        setenv("MENU_TRACE", trace.c_str(), 1);
        setenv("MENU", (dir_.string() + "/").c_str(), 1);
        unsetenv("MENU_SCRIPT");
        execl(MENU_BINARY, MENU_BINARY, static_cast<char*>(nullptr));
    });
    close(to_stdin[0]);

    ASSERT_TRUE(wait_for([&] { return count_lines(read_file(trace), "mouse show") >= 1; }))
        << read_file(trace) << read_file(out);
    std::string window;
    ASSERT_TRUE(wait_for([&] { return !(window = xdotool("search --onlyvisible --name '^menu$'")).empty(); }))
        << "no visible window titled menu";
    window = window.substr(0, window.find('\n'));

    xdotool("mousemove --window " + window + " 118 147");
    std::this_thread::sleep_for(200ms);
    xdotool("click 1");

    ASSERT_TRUE(wait_for([&] { return fs::exists(dir_ / "done"); })) << read_file(trace);
    ASSERT_TRUE(wait_for([&] { return read_file(out).find(" Enter to continue:  \n") != std::string::npos; }))
        << read_file(out);
    EXPECT_EQ(count_lines(read_file(trace), "graphics open 640 480"), 1) << "back before Enter";

    ASSERT_EQ(write(to_stdin[1], "\n", 1), 1);
    ASSERT_TRUE(wait_for([&] { return count_lines(read_file(trace), "graphics open 640 480") == 2; }))
        << read_file(trace);
    EXPECT_TRUE(wait_for([&] { return !xdotool("search --onlyvisible --name '^menu$'").empty(); }))
        << "the window is not shown again";

    // Esc in the window ends the program as at any menu.
    xdotool("mousemove --window " + window + " 300 300");
    xdotool("key Escape");
    EXPECT_EQ(menu_.wait(10s), 69) << read_file(trace);
    close(to_stdin[1]);
}

}  // namespace
