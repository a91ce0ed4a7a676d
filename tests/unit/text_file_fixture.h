// Shared set-up of the text stream tests: a scratch directory with its
// menu.dat, whole-stream reads and saves, the names a save leaves in a
// directory, and a writer that may not add names to the file's directory.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/dos/dos.h"
#include "tests/support/scratch.h"

namespace text_file_test {

using test_support::read_file;
using test_support::ScratchDir;
using test_support::write_file;

inline std::string read_all(std::FILE* f)
{
    std::string text;
    for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f))
        text += static_cast<char>(c);
    return text;
}

// Writes text to a "wt+" stream on path: 0, or the errno of the open or the close.
inline int save(const std::string& path, const std::string& text)
{
    std::FILE* f = dos::fopen(path.c_str(), "wt+");
    if (f == nullptr)
        return errno;
    std::fputs(text.c_str(), f);
    return std::fclose(f) == 0 ? 0 : errno;
}

// The names in the directory, so that a test sees a temporary file left behind.
inline std::vector<std::string> names_in(const std::string& dir)
{
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

inline mode_t mode_of(const std::string& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// For a death test's child: root may write anywhere, so there the rest of
// the process runs as "nobody", the owner of file, who may write it but
// not add names beside it in a directory of root's.
inline void become_owner_of(const std::string& file)
{
    if (::geteuid() != 0)
        return;
    const uid_t nobody = 65534;
    if (::chown(file.c_str(), nobody, nobody) != 0 || ::setgroups(0, nullptr) != 0 ||
        ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
        std::_Exit(20);
}

class TextFileTest : public testing::Test {
protected:
    ScratchDir dir;
    std::string file = dir / "menu.dat";
};

}  // namespace text_file_test
