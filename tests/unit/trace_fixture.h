// The event trace written while a test runs, read back as text or lines.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos/runtime.h"
#include "tests/support/scratch.h"

namespace trace_test {

// The trace goes to a file while it lives, and is closed at the end.
class TraceCapture {
public:
    // An empty file of its own, removed at the end.
    TraceCapture() : own_(std::in_place), path_(*own_ / "trace") { open(path_); }
    // This file, appended to what it holds already; the file stays.
    explicit TraceCapture(std::filesystem::path file) : path_(std::move(file)) { open(path_); }
    ~TraceCapture() { open(""); }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    // Everything written so far.
    std::string text() const { return test_support::read_file(path_); }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        std::istringstream in(text());
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
    // Lines equal to `line`.
    long count(const std::string& line) const
    {
        auto all = lines();
        return std::count(all.begin(), all.end(), line);
    }
    // Forgets what has been written so far.
    void clear()
    {
        open("");
        std::ofstream{path_, std::ios::trunc};
        open(path_);
    }

private:
    static void open(const std::filesystem::path& file) { platform::runtime().trace.open(file); }

    std::optional<test_support::ScratchDir> own_;
    std::filesystem::path path_;
};

}  // namespace trace_test
