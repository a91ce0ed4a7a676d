// Support shared by every test program: a scratch directory that goes away
// afterwards, whole-file reads and writes, an environment variable set or
// unset for a while, and names for parameterized tests.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>

namespace test_support {

// A directory of its own for one test, removed with all it holds at the end
// (entries made read-only included). Its path is canonical, and its own name
// holds no '.'.
class ScratchDir {
public:
    ScratchDir()
    {
        namespace fs = std::filesystem;
        // mkdtemp puts only letters and digits in place of the X's.
        std::string pattern = (fs::temp_directory_path() / "menutestXXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp " + pattern + ": " + std::strerror(errno));
        path_ = fs::canonical(pattern);
    }
    ~ScratchDir()
    {
        namespace fs = std::filesystem;
        // The owner's permissions back first, so that nothing inside keeps
        // its directory from being emptied. Links are not followed.
        std::error_code walking, ignored;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (fs::recursive_directory_iterator it(path_, walking), end; !walking && it != end;
             it.increment(walking))
            if (!it->is_symlink(ignored))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The whole file, or an empty string when it cannot be read.
inline std::string read_file(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the file's content; throws when it cannot be written.
inline void write_file(const std::filesystem::path& file, std::string_view content)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

// One environment variable set to a value (or unset, for std::nullopt) while
// it lives; afterwards the variable has its old value again, or is unset
// again when it was unset.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name))
    {
        if (const char* old = std::getenv(name_.c_str()))
            old_ = old;
        put(value);
    }
    ~ScopedEnv()
    {
        if (active_)
            put(old_);
    }
    ScopedEnv(ScopedEnv&& other) noexcept
        : name_(std::move(other.name_)), old_(std::move(other.old_)), active_(other.active_)
    {
        other.active_ = false;
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ScopedEnv& operator=(ScopedEnv&&) = delete;

private:
    void put(const std::optional<std::string>& value) const
    {
        if (value)
            ::setenv(name_.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

    std::string name_;
    std::optional<std::string> old_;
    bool active_ = true;
};

// Names parameterized tests after their case's `name` member.
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& test) const
    {
        return std::string(test.param.name);
    }
};

}  // namespace test_support
