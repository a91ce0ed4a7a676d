/*
 * Runs a private X server for the window tests and gives them the means to act on its windows and
 * ask about them. An Xvfb comes first: it starts the server and puts its number into DISPLAY,
 * which the Xlib connections and the spawned commands here go by. Most requests are short: a
 * command is run, or a connection is opened for one question and closed again, and a window that
 * has gone gives an empty answer. WindowStates and DrawingWatch instead keep a connection open,
 * because the server reports changes only to a client that asked for them beforehand.
 */
#include "xvfb.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <thread>

// POSIX leaves this declaration to the program. The spawn calls pass it on, so a child gets the
// environment as it stands at that moment, DISPLAY included.
extern char** environ;

namespace window_test {
namespace {

using namespace std::chrono_literals;

// Also the limit for the window manager to claim the screen.
constexpr auto xvfb_start_limit = 10s;
constexpr auto xvfb_stop_limit = 5s;

// The pointers lead into the strings of args, so args must outlive the result and stay unchanged.
// The cast only meets the signature of the exec and spawn calls, which end their list at the null
// pointer.
std::vector<char*> argv_of(const std::vector<std::string>& args)
{
    std::vector<char*> out;
    for (const auto& a : args)
        out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

// The full path of a program on PATH, or "".
std::string on_path(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // With "/usr/bin:/bin" (13 characters) the entries start at 0 and 9; the next start is 14,
    // past the size, which ends the loop.
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

// Ends the server: asked to go, and killed when it has not gone within the limit.
void stop(pid_t pid)
{
    ::kill(pid, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + xvfb_stop_limit;
    // With WNOHANG, 0 means that the child still runs. Another result ends the loop: the child has
    // been reaped here, or there is none to wait for.
    while (::waitpid(pid, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return;
        }
        std::this_thread::sleep_for(10ms);
    }
}

int status_of(int wait_status)
{
    // A program ended by a signal has no exit status; -1 lies outside 0 to 255 and so cannot be
    // taken for one.
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
}

// Xlib's own handler prints the error and exits the process. Xlib ignores the value returned here.
int ignore_error(Display*, XErrorEvent*) { return 0; }

// A connection of the test's own to the server. The window a request names
// may have gone meanwhile (the menu ended, or is switching): such errors are
// ignored while the connection is open, and the request's answer is empty,
// instead of Xlib ending the test's process.
class Connection {
public:
    // previous_ is declared before display_, so the handler is in place before the connection
    // opens. The handler is one for the whole process: connections whose lives overlap must close
    // in the reverse order of opening, or the wrong handler is put back.
    Connection() : previous_(XSetErrorHandler(ignore_error)), display_(XOpenDisplay(nullptr)) {}
    ~Connection()
    {
        // Closing first waits for the server to answer what is outstanding, so a late error still
        // meets ignore_error. The old handler may return only after that.
        if (display_)
            XCloseDisplay(display_);
        XSetErrorHandler(previous_);
    }
    // A copy would close the same display twice.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* get() const { return display_; }

private:
    XErrorHandler previous_;
    Display* display_;
};

}  // namespace

namespace {

// Starts the server, which writes its display number to ready_fd once it
// accepts connections (-displayfd). The server goes with this process,
// however it ends (a test may end through exit), and holds none of its
// descriptors but ready_fd, as its descriptor 3.
pid_t start_server(const std::string& xvfb_path, const std::string& screen, int ready_fd)
{
    // With -noreset the server does not start afresh when its last client leaves, which happens
    // often here, as connections come and go.
    std::vector<std::string> args = {xvfb_path, "-displayfd", "3", "-screen", "0", screen,
                                     "-nolisten", "tcp", "-noreset"};
    // Made before the fork: in the child of a process with threads only async-signal-safe calls
    // are allowed until exec, and allocating memory is not one of them.
    auto argv = argv_of(args);
    int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Taken before the fork for the child to compare: another parent there means that this process
    // has ended and the death signal would never come.
    pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(127);  // gone already, before the signal was asked for
        // The pipe's ends are close-on-exec. dup2 gives a copy without that flag, but does nothing
        // when both numbers are the same, so in that case the flag is cleared by hand.
        if (ready_fd == 3)
            ::fcntl(3, F_SETFD, 0);
        else
            ::dup2(ready_fd, 3);
        if (quiet >= 0) {
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
        }
        ::close_range(4, ~0u, 0);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (quiet >= 0)
        ::close(quiet);
    return pid;
}

// The display number that the server writes, a line, within the start
// limit; "" when none came.
std::string read_display_number(int fd)
{
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + xvfb_start_limit;
    // Read a byte at a time up to the newline: "99\n" gives "99".
    while (number.empty() || number.back() != '\n') {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        // The time left is tested first, because poll takes a negative timeout as no limit at all.
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return "";
        char c;
        // End of file means that the server ended before it was ready. It is seen at once only
        // because the caller has closed its own copy of the write end.
        if (::read(fd, &c, 1) != 1)
            return "";
        number.push_back(c);
    }
    number.pop_back();
    return number;
}

}  // namespace

// A failure leaves its reason in problem_ and returns before pid_ is set, so pid_ is set only for
// a server that accepts connections.
Xvfb::Xvfb(const std::string& screen)
{
    std::string xvfb_path = on_path("Xvfb");
    if (xvfb_path.empty()) {
        problem_ = "Xvfb is not installed (Debian package xvfb)";
        return;
    }
    int fds[2];
    // Close-on-exec keeps the pipe out of other programs started meanwhile; one that held the
    // write end would hide the server's end from the reader.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        problem_ = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    pid_t pid = start_server(xvfb_path, screen, fds[1]);
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        problem_ = std::string("cannot start Xvfb: ") + std::strerror(errno);
        return;
    }
    std::string number = read_display_number(fds[0]);
    ::close(fds[0]);
    if (number.empty()) {
        // Needed even if the server has ended by itself, since its process must still be reaped.
        stop(pid);
        problem_ = "Xvfb did not become ready";
        return;
    }
    pid_ = pid;
    display_ = ":" + number;
    // Number "99" gives the display ":99". The two variables after it get no value: one inherited
    // from the host could lead SDL to a driver other than X11.
    environment_.emplace_back("DISPLAY", display_);
    environment_.emplace_back("SDL_VIDEODRIVER", std::nullopt);
    environment_.emplace_back("WAYLAND_DISPLAY", std::nullopt);
}

Xvfb::~Xvfb()
{
    // kill takes 0 as the caller's process group and -1 as all processes it may signal, so such a
    // number must not get through.
    if (pid_ <= 0)
        return;
    stop(pid_);
}

// Waits without a limit, unlike stop, so the signal must be one that ends the server. Afterwards
// pid_ is -1, and the destructor does not signal a number that the system may have given to
// another process.
void Xvfb::end(int signal)
{
    if (pid_ <= 0)
        return;
    ::kill(pid_, signal);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

namespace {

// Whether a window manager has claimed the screen: the root names its check window.
bool window_manager_ready()
{
    Connection c;
    Display* d = c.get();
    if (!d)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // A property that is not there also gives Success, with a count of 0; only the count tells
    // that the root names a window.
    bool ready = XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), 0,
                                    1, False, AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
                 count == 1;
    if (data)
        XFree(data);
    return ready;
}

}  // namespace

// Needs a server that DISPLAY already names. It returns once the manager has claimed the screen,
// as a window mapped before then would be shown unmanaged.
WindowManager::WindowManager()
{
    if (on_path("openbox").empty()) {
        problem_ = "openbox is not installed (Debian package openbox)";
        return;
    }
    pid_ = start_command({"openbox", "--sm-disable"});
    auto deadline = std::chrono::steady_clock::now() + xvfb_start_limit;
    while (!window_manager_ready()) {
        if (std::chrono::steady_clock::now() >= deadline || ::waitpid(pid_, nullptr, WNOHANG) != 0) {
            problem_ = "openbox did not start";
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(20ms);
    }
}

WindowManager::~WindowManager()
{
    if (pid_ > 0)
        stop(pid_);
}

namespace {

// The forgetful manager's loop, in its own process; it tells `ready` once
// it has the screen.
[[noreturn]] void manage_forgetfully(int ready)
{
    // Opened after the fork, since two processes cannot share one Xlib connection.
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr)
        ::_exit(1);
    // This makes the process the window manager: map and configure requests of other clients come
    // here as events, and nothing happens to their windows until this loop acts.
    XSelectInput(d, DefaultRootWindow(d), SubstructureRedirectMask);
    // The server must have taken the selection before the byte is written; otherwise the test
    // could map its window unhindered.
    XSync(d, False);
    if (::write(ready, "r", 1) != 1)
        ::_exit(1);
    ::close(ready);
    bool lost_one = false;
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == MapRequest) {
            // The first map request is dropped and later ones are carried out. A window that asks
            // once and is the first stays hidden until it asks again.
            if (lost_one)
                XMapWindow(d, e.xmaprequest.window);
            lost_one = true;
        } else if (e.type == ConfigureRequest) {
            const XConfigureRequestEvent& r = e.xconfigurerequest;
            // Passed on as asked; value_mask tells which of the fields the request really set.
            XWindowChanges changes{r.x, r.y, r.width, r.height, r.border_width, r.above, r.detail};
            XConfigureWindow(d, r.window, static_cast<unsigned>(r.value_mask), &changes);
        }
        XFlush(d);
    }
}

}  // namespace

ForgetfulWindowManager::ForgetfulWindowManager()
{
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(ready[0]);
        // Does not return, so the child never runs on into the test's own code and destructors.
        manage_forgetfully(ready[1]);
    }
    ::close(ready[1]);
    char c = 0;
    // Blocks until the child has the screen. If the child ends first, the read gives end of file,
    // as the parent's write end is closed by then.
    if (pid_ > 0 && ::read(ready[0], &c, 1) != 1) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    ::close(ready[0]);
}

ForgetfulWindowManager::~ForgetfulWindowManager()
{
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

// Returns at once, without waiting. The caller passes the number to wait_for, which reaps the
// child; -1, for a failed spawn, may be passed too and gives -1 again.
pid_t start_command(const std::vector<std::string>& argv)
{
    auto args = argv_of(argv);
    pid_t pid = -1;
    // posix_spawnp returns the error number itself, so 0 is the only success.
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return -1;
    return pid;
}

int wait_for(pid_t pid)
{
    // waitpid would take -1 as whichever child ends next and so consume the status of another one.
    if (pid <= 0)
        return -1;
    int status = 0;
    // A signal may interrupt the wait before the child has ended; only then is it tried again.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return status_of(status);
}

CommandResult run_command(const std::vector<std::string>& argv)
{
    CommandResult result;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy at 1 stays open over the exec while the pipe's own two descriptors close. Error
    // output is not collected and goes where the test's goes.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    auto args = argv_of(argv);
    pid_t pid = -1;
    int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned == 0) {
        char buffer[512];
        ssize_t n;
        // Read to the end before waiting: a child that fills the pipe blocks until it is read, and
        // waiting first would then never end.
        while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
            result.out.append(buffer, static_cast<std::size_t>(n));
        result.status = wait_for(pid);
    }
    ::close(fds[0]);
    return result;
}

bool xdotool(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_command(argv).status == 0;
}

// The title becomes a pattern, "menu" giving "^menu$", so "menu 2" does not match, and characters
// special in patterns keep their meaning. The deadline is tested after a search, so a wait of 0
// still searches once.
unsigned long find_window(const std::string& title, std::chrono::milliseconds wait)
{
    auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        auto found = run_command({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"});
        // One number a line; strtoul stops at the first newline, so the first match is taken.
        if (found.status == 0 && !found.out.empty())
            return std::strtoul(found.out.c_str(), nullptr, 10);
        if (std::chrono::steady_clock::now() >= deadline)
            return 0;
        std::this_thread::sleep_for(50ms);
    }
}

// Unlike find_window, this takes hidden windows too, but only direct children of the root, and
// compares the title literally.
unsigned long find_top_level(const std::string& title, std::chrono::milliseconds wait)
{
    const auto named = [&]() -> unsigned long {
        Connection c;
        Display* d = c.get();
        if (!d)
            return 0;
        Window root = None, parent = None, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) == 0)
            return 0;
        const Atom name = XInternAtom(d, "_NET_WM_NAME", False);
        unsigned long found = 0;
        for (unsigned i = 0; i < count && found == 0; ++i) {
            XTextProperty text{};
            // A window may go between the listing and this question; the call then fails and the
            // search moves on.
            if (XGetTextProperty(d, children[i], &text, name) != 0 && text.value != nullptr) {
                if (std::string(reinterpret_cast<char*>(text.value), text.nitems) == title)
                    found = children[i];
                XFree(text.value);
            }
        }
        if (children)
            XFree(children);
        return found;
    };
    for (const auto deadline = std::chrono::steady_clock::now() + wait;;) {
        if (unsigned long w = named())
            return w;
        if (std::chrono::steady_clock::now() >= deadline)
            return 0;
        std::this_thread::sleep_for(50ms);
    }
}

// On a 24-bit screen the value is RRGGBB, on a 16-bit one the raw pixel, such as FFEA. The mask
// keeps a real pixel at or below FFFFFF, so FFFFFFFF can only mean no answer: the window is gone
// or not shown, or the place lies outside it.
std::uint32_t window_pixel(unsigned long window, int x, int y)
{
    Connection c;
    Display* d = c.get();
    if (!d)
        return 0xFFFFFFFFu;
    std::uint32_t rgb = 0xFFFFFFFFu;
    if (XImage* image = XGetImage(d, window, x, y, 1, 1, AllPlanes, ZPixmap)) {
        rgb = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
        XDestroyImage(image);
    }
    return rgb;
}

// Row by row: the pixel at column i of row j has index j * width + i, so with a width of 4, column
// 1 of row 2 is at 9. One request fetches the whole area, and it fails as a whole, giving an empty
// result, if a part lies outside the window.
std::vector<std::uint32_t> window_area(unsigned long window, int x, int y, int width, int height)
{
    std::vector<std::uint32_t> pixels;
    Connection c;
    Display* d = c.get();
    if (!d)
        return pixels;
    if (XImage* image = XGetImage(d, window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                  AllPlanes, ZPixmap)) {
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i)
                pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, i, j)) & 0xFFFFFFu);
        XDestroyImage(image);
    }
    return pixels;
}

// Takes y before x, the other way round from window_area.
std::vector<std::uint32_t> window_row(unsigned long window, int y, int x, int count)
{
    return window_area(window, x, y, count, 1);
}

bool stacked_above(unsigned long upper, unsigned long lower)
{
    Connection c;
    Display* d = c.get();
    if (!d)
        return false;
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) == 0)
        return false;
    // Bottom to top; each window as the root's child that holds it.
    const auto top_level = [&](Window w) {
        // Climbs from parent to parent until the parent is the root. A window inside a manager's
        // frame thus gives the frame, which is what the root's list holds. The root has no parent,
        // so starting from it gives None.
        for (Window r = None, p = None, *kids = nullptr; w != None;) {
            unsigned n = 0;
            if (XQueryTree(d, w, &r, &p, &kids, &n) == 0)
                return static_cast<Window>(None);
            if (kids)
                XFree(kids);
            if (p == r)
                return w;
            w = p;
        }
        return static_cast<Window>(None);
    };
    const Window up = top_level(upper), low = top_level(lower);
    // -1 stays for a window not found in the list, and the answer is then false, as it is when
    // both lie in the same top-level window.
    int up_at = -1, low_at = -1;
    for (unsigned i = 0; i < count; ++i) {
        if (children[i] == up)
            up_at = static_cast<int>(i);
        if (children[i] == low)
            low_at = static_cast<int>(i);
    }
    if (children)
        XFree(children);
    return up_at >= 0 && low_at >= 0 && up_at > low_at;
}

Geometry window_geometry(unsigned long window)
{
    Geometry g;
    Connection c;
    Display* d = c.get();
    if (!d)
        return g;
    XWindowAttributes a{};
    Window child = 0;
    if (XGetWindowAttributes(d, window, &a) != 0) {
        // The position in the attributes is relative to the parent, which may be a manager's
        // frame, so the window's own corner is translated to the root instead.
        XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &g.x, &g.y, &child);
        g.width = a.width;
        g.height = a.height;
    }
    return g;
}

namespace {

// A client message of this type about the window, its data still to be given.
XEvent client_message(Display* d, unsigned long window, const char* type)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, type, False);
    // Says that the data is read as longs; those the caller does not set stay 0.
    e.xclient.format = 32;
    return e;
}

}  // namespace


// Gives the two parts with a space between, or an empty text when the window is gone or has no
// class.
std::string window_class(unsigned long window)
{
    Connection c;
    Display* d = c.get();
    XClassHint hint{};
    if (!d || XGetClassHint(d, window, &hint) == 0)
        return "";
    std::string both = std::string(hint.res_name ? hint.res_name : "") + " " + (hint.res_class ? hint.res_class : "");
    XFree(hint.res_name);
    XFree(hint.res_class);
    return both;
}

// No value means that the server could not tell, as distinct from false, a pointer that can be
// seen.
std::optional<bool> pointer_blank()
{
    Connection c;
    Display* d = c.get();
    int event_base = 0, error_base = 0;
    if (!d || !XFixesQueryExtension(d, &event_base, &error_base))
        return std::nullopt;
    XFixesCursorImage* image = XFixesGetCursorImage(d);
    if (!image)
        return std::nullopt;
    const unsigned long* pixels = image->pixels;
    // The top byte of the 32 bits is the opacity: FF000000 shifted by 24 gives FF, a visible
    // black, while 00FFFFFF gives 0. Blank means 0 throughout.
    const bool blank = std::all_of(pixels, pixels + image->width * image->height,
                                   [](unsigned long argb) { return (argb >> 24) == 0; });
    XFree(image);
    return blank;
}

void cover_and_uncover(unsigned long window)
{
    Connection c;
    Display* d = c.get();
    XWindowAttributes attributes{};
    if (!d || XGetWindowAttributes(d, window, &attributes) == 0)
        return;
    int x = 0, y = 0;
    Window child = None;
    XTranslateCoordinates(d, window, attributes.root, 0, 0, &x, &y, &child);
    XSetWindowAttributes cover{};
    // Keeps a window manager from framing or moving the cover, which must lie exactly over the
    // window.
    cover.override_redirect = True;
    cover.background_pixel = WhitePixel(d, DefaultScreen(d));
    Window over = XCreateWindow(d, attributes.root, x, y, static_cast<unsigned>(attributes.width),
                                static_cast<unsigned>(attributes.height), 0, CopyFromParent, InputOutput,
                                CopyFromParent, CWOverrideRedirect | CWBackPixel, &cover);
    XMapRaised(d, over);
    // Makes the server carry out the mapping before the cover is destroyed; the second sync does
    // the same for the removal before the caller goes on.
    XSync(d, False);
    XDestroyWindow(d, over);
    XSync(d, False);
}

// Sends what a window manager sends when the user closes a window. The program decides what to do,
// so the window may still be there on return.
void request_close(unsigned long window)
{
    Connection c;
    Display* d = c.get();
    if (!d)
        return;
    XEvent e = client_message(d, window, "WM_PROTOCOLS");
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With no event mask the event goes to the client that created the window. Closing the
    // connection flushes it, so no sync is needed.
    XSendEvent(d, window, False, NoEventMask, &e);
}

namespace {

void send_wm_state(unsigned long window, long action, const char* property)
{
    Connection c;
    Display* d = c.get();
    if (!d)
        return;
    XEvent e = client_message(d, window, "_NET_WM_STATE");
    e.xclient.data.l[0] = action;
    e.xclient.data.l[1] = static_cast<long>(XInternAtom(d, property, False));
    e.xclient.data.l[3] = 2;  // from a pager or another tool, on its user's behalf
    // State changes of a mapped window are the window manager's to make, and it listens on the
    // root with these masks. Without a manager the message has no effect.
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(d, False);
}

}  // namespace

// Action 0 removes the state. The manager acts in its own time, so the caller has to wait for the
// change.
void request_leave_full_screen(unsigned long window) { send_wm_state(window, 0, "_NET_WM_STATE_FULLSCREEN"); }

// Like the state messages, a request to the window manager.
void request_minimise(unsigned long window)
{
    Connection c;
    if (Display* d = c.get()) {
        XIconifyWindow(d, window, DefaultScreen(d));
        XSync(d, False);
    }
}

WindowStates::WindowStates(unsigned long window) : display_(XOpenDisplay(nullptr)), window_(window)
{
    if (display_) {
        XSelectInput(display_, window_, PropertyChangeMask);
        // Once the server has the selection, a change made after construction is not missed, even
        // if wait_for_change is called later.
        XSync(display_, False);
    }
}

WindowStates::~WindowStates()
{
    if (display_)
        XCloseDisplay(display_);
}

bool WindowStates::full_screen_and_shown() const
{
    if (!display_)
        return false;
    XWindowAttributes attributes{};
    // Viewable means that the window and its ancestors are mapped, so one in an unmapped frame
    // does not count.
    if (XGetWindowAttributes(display_, window_, &attributes) == 0 || attributes.map_state != IsViewable)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom full_screen = XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", False);
    const Atom hidden = XInternAtom(display_, "_NET_WM_STATE_HIDDEN", False);
    // Without the property the answer is false. A list holding both full screen and hidden sets
    // full but clears shown, so a minimised full-screen window gives false too.
    bool full = false, shown = true;
    if (XGetWindowProperty(display_, window_, XInternAtom(display_, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM,
                           &type, &format, &count, &after, &data) == Success &&
        type == XA_ATOM && format == 32)
        for (unsigned long i = 0; i < count; ++i) {
            // Xlib hands over items of format 32 as longs, whatever the size of a long, and Atom
            // is one.
            const Atom a = reinterpret_cast<const Atom*>(data)[i];
            full = full || a == full_screen;
            shown = shown && a != hidden;
        }
    if (data)
        XFree(data);
    return full && shown;
}

// Events queued since construction or the last call count as well, so a change just before the
// call is reported at once. The whole queue is drained, so several changes give a single true.
// With a limit of 0 nothing is read.
bool WindowStates::wait_for_change(std::chrono::milliseconds limit)
{
    if (!display_)
        return false;
    const Atom net_state = XInternAtom(display_, "_NET_WM_STATE", False);
    const Atom state = XInternAtom(display_, "WM_STATE", False);
    bool changed = false;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!changed && std::chrono::steady_clock::now() < deadline) {
        while (XPending(display_) > 0) {
            XEvent e;
            XNextEvent(display_, &e);
            changed = changed || (e.type == PropertyNotify && (e.xproperty.atom == net_state || e.xproperty.atom == state));
        }
        if (!changed)
            std::this_thread::sleep_for(10ms);
    }
    return changed;
}

// Inside this struct the plain name would mean the struct itself, hence the qualified one.
struct DrawingWatch::Connection {
    window_test::Connection x;
};

DrawingWatch::DrawingWatch(unsigned long window) : connection_(std::make_unique<Connection>())
{
    Display* d = connection_->x.get();
    int error_base = 0;
    if (!d) {
        problem_ = "cannot connect to the X server";
        return;
    }
    // Extensions get their event numbers at run time; damage_event_ is the base to which
    // XDamageNotify is added later.
    if (!XDamageQueryExtension(d, &damage_event_, &error_base)) {
        problem_ = "the X server has no DAMAGE extension";
        return;
    }
    XSelectInput(d, window, StructureNotifyMask);
    // Raw rectangles report each drawing. The other levels stay silent about an area already
    // reported until the damage is subtracted, which is not done here.
    XDamageCreate(d, window, XDamageReportRawRectangles);
    // The watch's start reports the whole window: what was drawn before.
    XSync(d, False);
    while (XPending(d) > 0) {
        XEvent e;
        XNextEvent(d, &e);
    }
}

// Defined here because the unique_ptr needs the complete Connection to delete it.
DrawingWatch::~DrawingWatch() = default;

// True once no event has come for the quiet time; false when the limit passes first or the window
// is unmapped. The limit is tested only between waits: with 100 ms of quiet and a limit of 1000
// ms, a wait begun at 990 may still succeed at 1090.
bool DrawingWatch::quiet_for(std::chrono::milliseconds quiet, std::chrono::milliseconds limit)
{
    Display* d = connection_->x.get();
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (watching() && !unmapped_ && std::chrono::steady_clock::now() < deadline) {
        pollfd x{ConnectionNumber(d), POLLIN, 0};
        // Xlib may already have read events from the socket, where poll no longer sees them, so
        // its queue is asked first.
        if (XPending(d) == 0 && ::poll(&x, 1, static_cast<int>(quiet.count())) == 0) {
            // The next stretch of drawing is measured afresh.
            tallest_ = 0;
            return true;
        }
        // Called to take in the events, which would otherwise end the next wait at once; the loop
        // tests the flag it sets.
        unmapped();
    }
    return false;
}

// Reads what has arrived without blocking. Once an unmapping is seen the answer stays true, and
// later events are left unread.
bool DrawingWatch::unmapped()
{
    Display* d = connection_->x.get();
    while (watching() && !unmapped_ && XPending(d) > 0) {
        XEvent e;
        XNextEvent(d, &e);
        // Keeps the greatest height drawn since the last quiet: 16, 400 and 8 leave 400.
        if (e.type == damage_event_ + XDamageNotify)
            tallest_ = std::max<int>(tallest_, reinterpret_cast<const XDamageNotifyEvent&>(e).area.height);
        unmapped_ = e.type == UnmapNotify;
    }
    return unmapped_;
}

}  // namespace window_test
