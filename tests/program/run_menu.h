// Runs the real menu binary headless in a scratch directory and reads back
// what a user (or the caller) would see: exit status, standard output and
// error, the trace, the data file and snapshots.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/scratch.h"

namespace menu_test {

using test_support::CaseName;
using test_support::read_file;
using test_support::ScratchDir;
using test_support::write_file;

// One entry line of a data file.
struct Entry {
    int index;
    std::string wait;  // "y" waits for the command, anything else overlays it
    std::string text;
    std::string path;
    std::string cmnd;
};

// A data file of the colours and the entries given; the others as in the
// default menu (entry 29 "DOS" with the title "Menu" unless given).
std::string menu_dat(const std::vector<Entry>& entries, std::string_view colours = "7 1 15");

// The default menu's file, as the program writes it when none exists.
std::string default_menu_dat();

// The centre of entry i's cell on a 640 x 480 screen (cells 79 x 59).
struct Spot {
    int x, y;
};
Spot cell_centre(int entry);
// Script steps: move to (x, y), or a click on entry i's cell.
std::string move_to(Spot s);
std::string click_entry(int entry);

// A text snapshot: one row of hex digits per pixel row.
class Snapshot {
public:
    explicit Snapshot(const std::filesystem::path& file);
    bool empty() const { return rows_.empty(); }
    int width() const { return rows_.empty() ? 0 : static_cast<int>(rows_[0].size()); }
    int height() const { return static_cast<int>(rows_.size()); }
    // The colour number at (x, y); -1 outside the picture.
    int at(int x, int y) const;
    // Whether every pixel outside the rectangle (corners included) equals other's.
    bool same_outside(const Snapshot& other, int left, int top, int right, int bottom) const;
    // Whether every pixel inside the rectangle (corners included) equals other's.
    bool same_inside(const Snapshot& other, int left, int top, int right, int bottom) const;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;

private:
    std::vector<std::string> rows_;
};

struct RunOptions {
    std::string stdin_text{};
    // Variables added to (or replacing) the fixture's environment.
    std::vector<std::pair<std::string, std::string>> env{};
    // Variables left out of it, such as MENU.
    std::vector<std::string> unset{};
    std::filesystem::path binary = MENU_BINARY;
    // Arguments after the program's name.
    std::vector<std::string> args{};
    // The directory the program starts in; the scratch directory by default.
    std::filesystem::path cwd{};
    // Descriptors it is given beyond the standard streams, open for appending on these files.
    std::map<int, std::filesystem::path> descriptors{};
};

struct RunResult {
    int status = -1;  // exit status; 128 + signal when killed; -1 when it had to be stopped
    std::string out;
    std::string err;
    std::vector<std::string> trace;

    bool traced(std::string_view line) const;
    int count(std::string_view line) const;
    // How many trace lines start with prefix.
    int count_prefix(std::string_view prefix) const;
    // The trace lines starting with prefix, in order.
    std::vector<std::string> lines_with(std::string_view prefix) const;
    // The position of the first exact line at or after from, or -1.
    int find(std::string_view line, int from = 0) const;
    // The whole trace, for assertion messages.
    std::string trace_text() const;
};

// A program that MenuTest::start started: stopped with its process group
// when it goes, unless MenuTest::finish waited for its end.
class RunningMenu {
public:
    explicit RunningMenu(pid_t pid) : pid_(pid) {}
    ~RunningMenu();
    RunningMenu(RunningMenu&& other) noexcept : pid_(std::exchange(other.pid_, 0)) {}
    RunningMenu(const RunningMenu&) = delete;
    RunningMenu& operator=(const RunningMenu&) = delete;
    RunningMenu& operator=(RunningMenu&&) = delete;

    pid_t pid() const { return pid_; }
    // The process id, for the one who waits for its end.
    pid_t release() { return std::exchange(pid_, 0); }

private:
    pid_t pid_;
};

// A test with its own scratch directory: the data file is dir/menu.dat
// (MENU is dir + "/"), the script, trace, snapshots and standard streams
// live in dir/io.
class MenuTest : public ::testing::Test {
protected:
    MenuTest();

    ScratchDir dir;
    std::filesystem::path io() const { return dir / "io"; }
    std::filesystem::path datfile() const { return dir / "menu.dat"; }

    void write_menu(std::string_view content) const { write_file(datfile(), content); }
    // Runs the program with this script (one step a line).
    RunResult run(std::string_view script, const RunOptions& options = {}) const;
    // The same in two halves, for a test that acts while the program runs:
    // starts it, and later waits for its end.
    RunningMenu start(std::string_view script, const RunOptions& options = {}) const;
    RunResult finish(RunningMenu& program) const;
    // The environment of a run: "NAME=VALUE" strings.
    std::vector<std::string> environment(const RunOptions& options) const;
    Snapshot snapshot(std::string_view name) const { return Snapshot(io() / name); }
    // A script that runs a copy of the program after the shell commands
    // given, and as another user, when asked and run by root, so that file
    // permissions bind it: "nobody", to whom the copy, the scratch directory
    // and its io folder are open. For RunOptions::binary.
    std::filesystem::path wrapped(const std::string& commands, bool as_another_user) const;
};

}  // namespace menu_test
