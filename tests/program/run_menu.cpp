/*
 * Runs the menu program as a separate process in a scratch directory and turns what it leaves
 * behind into values that tests can compare. A test composes the data file and a script of input
 * steps, then calls run(), which is start() followed by finish(). Both work through fixed file
 * names in io(): script and stdin go in, stdout, stderr and trace come out. A later start() reuses
 * those names, so finish() must have collected one run's results before the next begins.
 */
#include "run_menu.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

#include "tests/support/process.h"

extern char** environ;

namespace menu_test {

namespace fs = std::filesystem;
using test_support::start_process;
using test_support::wait_process;

std::string menu_dat(const std::vector<Entry>& entries, std::string_view colours)
{
    // The default for entry 29 goes in first so that a caller's own entry 29 replaces it; of two
    // entries with the same index the later wins, and an index outside 0 to 29 is never written.
    std::map<int, Entry> by_index;
    by_index[29] = {29, "n", "DOS", "Menu", ""};
    for (const Entry& e : entries)
        by_index[e.index] = e;
    std::string text = std::string(colours) + "\r\n";
    for (int i = 0; i < 30; ++i) {
        auto it = by_index.find(i);
        Entry e = it != by_index.end() ? it->second : Entry{i, "n", "", "", ""};
        // Nothing is escaped, so a comma inside a field looks like a separator. An entry {0, "y",
        // "Echo", "/t", "echo x"} becomes "y n Echo,/t,echo x," and a CR LF.
        text += e.wait + " n " + e.text + "," + e.path + "," + e.cmnd + ",\r\n";
    }
    return text;
}

std::string default_menu_dat()
{
    return menu_dat({});
}

Spot cell_centre(int entry)
{
    // Cells lie six to a row, 79 pixels apart across and 59 down, offset by one column and two
    // rows. Entry 0 gives (118, 147) and entry 29, in column 5 of row 4, gives (513, 383).
    return {(entry % 6 + 1) * 79 + 39, (entry / 6 + 2) * 59 + 29};
}

std::string move_to(Spot s)
{
    return "move " + std::to_string(s.x) + " " + std::to_string(s.y) + "\n";
}

std::string click_entry(int entry)
{
    Spot s = cell_centre(entry);
    return "click " + std::to_string(s.x) + " " + std::to_string(s.y) + "\n";
}

Snapshot::Snapshot(const fs::path& file)
{
    // A file that cannot be opened yields no rows rather than an error, so at() then returns -1
    // everywhere.
    std::ifstream in(file);
    for (std::string row; std::getline(in, row);)
        rows_.push_back(row);
}

int Snapshot::at(int x, int y) const
{
    if (y < 0 || y >= height() || x < 0 || x >= static_cast<int>(rows_[y].size()))
        return -1;
    char c = rows_[y][x];
    // One character holds one colour: '0' to '9' are 0 to 9 and 'a' onwards continues at 10, so
    // 'e' is 14.
    return c <= '9' ? c - '0' : c - 'a' + 10;
}

bool Snapshot::same_outside(const Snapshot& other, int left, int top, int right, int bottom) const
{
    if (height() != other.height() || width() != other.width())
        return false;
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x) {
            // The rectangle includes its right and bottom edges.
            bool inside = x >= left && x <= right && y >= top && y <= bottom;
            if (!inside && at(x, y) != other.at(x, y))
                return false;
        }
    return true;
}

bool Snapshot::same_inside(const Snapshot& other, int left, int top, int right, int bottom) const
{
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (at(x, y) != other.at(x, y) || at(x, y) < 0)
                return false;
    return true;
}

bool RunResult::traced(std::string_view line) const
{
    return find(line) >= 0;
}

int RunResult::count(std::string_view line) const
{
    int n = 0;
    for (const std::string& l : trace)
        n += l == line;
    return n;
}

int RunResult::count_prefix(std::string_view prefix) const
{
    return static_cast<int>(lines_with(prefix).size());
}

std::vector<std::string> RunResult::lines_with(std::string_view prefix) const
{
    std::vector<std::string> found;
    for (const std::string& l : trace)
        if (l.starts_with(prefix))
            found.push_back(l);
    return found;
}

int RunResult::find(std::string_view line, int from) const
{
    // A negative start is taken as 0, which lets the result of a failed search be passed on; the
    // line at the start index is itself examined.
    for (int i = std::max(from, 0); i < static_cast<int>(trace.size()); ++i)
        if (trace[i] == line)
            return i;
    return -1;
}

std::string RunResult::trace_text() const
{
    std::string text;
    for (const std::string& l : trace)
        text += l + "\n";
    return text;
}

MenuTest::MenuTest()
{
    fs::create_directory(io());
}

// The host's PATH (commands need it), the sanitizers' options, and the
// headless settings pointing into dir; nothing else of the host's.
std::vector<std::string> MenuTest::environment(const RunOptions& options) const
{
    // Later assignments win: the host's sanitizer options, the fixed settings, the test's own
    // values, and last the names to unset, which go even if the test also set them.
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string_view entry = *e;
        if (entry.starts_with("ASAN_") || entry.starts_with("UBSAN_") || entry.starts_with("LSAN_")) {
            auto eq = entry.find('=');
            vars[std::string(entry.substr(0, eq))] = std::string(entry.substr(eq + 1));
        }
    }
    const char* host_path = std::getenv("PATH");
    vars["PATH"] = host_path != nullptr ? host_path : "/usr/bin:/bin";
    vars["LANG"] = "C";
    vars["MENU_DISPLAY"] = "headless";
    vars["MENU_SCRIPT"] = (io() / "script").string();
    vars["MENU_TRACE"] = (io() / "trace").string();
    vars["MENU"] = dir.path().string() + "/";
    for (const auto& [name, value] : options.env)
        vars[name] = value;
    for (const std::string& name : options.unset)
        vars.erase(name);
    std::vector<std::string> env;
    for (const auto& [name, value] : vars)
        env.push_back(name + "=" + value);
    return env;
}

fs::path MenuTest::wrapped(const std::string& commands, bool as_another_user) const
{
    fs::create_directories(dir / "bin");
    fs::copy_file(MENU_BINARY, dir / "bin/menu", fs::copy_options::overwrite_existing);
    // This gives mode 0755, so another user can reach the program but not write beside it; io() is
    // opened to all because that user's run must create its trace there.
    fs::permissions(dir.path(), fs::perms::all & ~fs::perms::group_write & ~fs::perms::others_write);
    fs::permissions(io(), fs::perms::all);
    std::string run = (dir / "bin/menu").string();
    // Changing to another user needs root, so without it the program runs as the current user.
    if (as_another_user && ::geteuid() == 0)
        run = "setpriv --reuid=65534 --regid=65534 --clear-groups -- " + run;
    fs::path script = io() / "wrapper.sh";
    // With exec the wrapper's process becomes the program, so the pid being waited for stays the
    // same.
    write_file(script, "#!/bin/sh\n" + commands + "\nexec " + run + "\n");
    fs::permissions(script, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read |
                                fs::perms::group_exec | fs::perms::others_exec);
    return script;
}

RunningMenu::~RunningMenu()
{
    // Covers a test that leaves before finish(). The check matters because kill() with 0 would
    // signal the test's own process group; waitpid() then reaps the child.
    if (pid_ > 0) {
        ::kill(-pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

RunningMenu MenuTest::start(std::string_view script, const RunOptions& options) const
{
    write_file(io() / "script", script);
    write_file(io() / "stdin", options.stdin_text);
    // Without this, a run that writes no trace would be judged by the lines of the run before it.
    fs::remove(io() / "trace");

    std::vector<std::string> argv{options.binary.string()};
    argv.insert(argv.end(), options.args.begin(), options.args.end());
    return RunningMenu(start_process({.argv = argv,
                                      .env = environment(options),
                                      .cwd = options.cwd.empty() ? dir.path() : options.cwd,
                                      .in = io() / "stdin",
                                      .out = io() / "stdout",
                                      .err = io() / "stderr",
                                      .descriptors = options.descriptors}));
}

RunResult MenuTest::finish(RunningMenu& program) const
{
    // A run that hangs is stopped after a minute, with its process group.
    RunResult result;
    // The wait comes before the reads, since the output files are complete only once the program
    // has ended.
    result.status = wait_process(program.release(), std::chrono::seconds(60));
    result.out = read_file(io() / "stdout");
    result.err = read_file(io() / "stderr");
    std::istringstream trace(read_file(io() / "trace"));
    for (std::string line; std::getline(trace, line);)
        result.trace.push_back(line);
    return result;
}

RunResult MenuTest::run(std::string_view script, const RunOptions& options) const
{
    RunningMenu program = start(script, options);
    return finish(program);
}

}  // namespace menu_test
