/*
 * Maps paths with drive letters to host paths and keeps the process's directory in step with the
 * current drive. The table in runtime holds each drive's root and current directory; host_path
 * picks one of them as the base and walk adds the names. chdir on the current drive and setdisk
 * also move the process, because paths without a letter are resolved by the host from there. A
 * failed chdir stays in the table until take_failed_change takes it or the next chdir clears it.
 */
#include "platform/dos/drives.h"

#include <array>
#include <cerrno>
#include <climits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/dos/dos.h"
#include "platform/dos/runtime.h"
#include "platform/settings/trace.h"

namespace platform {

namespace {

DriveTable& drives() { return runtime().drives; }

bool is_separator(char c) { return c == '/' || c == '\\'; }

// The drive that "X:" at the start of path names, or -1 without one.
int drive_letter(std::string_view path)
{
    if (path.size() < 2 || path[1] != ':')
        return -1;
    char c = path[0];
    if (c >= 'a' && c <= 'z')
        return c - 'a';
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    return -1;
}

std::string process_directory()
{
    char buffer[PATH_MAX];
    if (::getcwd(buffer, sizeof buffer) == nullptr)
        return "/";
    return buffer;
}

bool is_under(const std::string& path, const std::string& root)
{
    // Without the test for '/', "/data2" would count as lying under "/data".
    return root == "/" || path == root ||
           (path.starts_with(root) && path[root.size()] == '/');
}

// base (absolute, without a trailing '/') followed by the names in path, with
// "." and ".." taken by name; ".." never shortens base below floor characters.
std::string walk(std::string base, std::string_view path, std::size_t floor)
{
    while (!path.empty()) {
        std::size_t end = 0;
        while (end < path.size() && !is_separator(path[end]))
            ++end;
        std::string_view name = path.substr(0, end);
        // The separator goes with the name, so a doubled one yields an empty name, which is
        // skipped.
        path.remove_prefix(end < path.size() ? end + 1 : end);
        if (name.empty() || name == ".")
            continue;
        if (name == "..") {
            // With floor 6 and base "/srv/d", ".." changes nothing; from "/srv/d/x" it gives
            // "/srv/d".
            if (base.size() > floor) {
                std::size_t slash = base.rfind('/');
                // For "/a" the slash is at 0, and keeping one character leaves "/" instead of an
                // empty path.
                base.resize(slash == 0 ? 1 : slash);
            }
            continue;
        }
        if (base != "/")
            base += '/';
        base += name;
    }
    return base;
}

// 0 when the host path names a directory; else -1 with errno saying why.
int check_directory(const std::string& directory)
{
    struct stat st {};
    if (directory.empty()) {
        errno = ENOENT;  // no such drive
        return -1;
    }
    if (::stat(directory.c_str(), &st) != 0)
        return -1;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return -1;
    }
    return 0;
}

}  // namespace

DriveTable::DriveTable(const DriveRoots& given)
{
    std::string here = process_directory();
    for (int d = 0; d < drive_count; ++d) {
        const std::string& root = given[d];
        if (root.empty())
            continue;
        // walk also drops trailing separators, which is_under and the floor in host_path rely on.
        roots[d] = walk(is_separator(root[0]) ? "/" : here, root, 1);
        directories[d] = roots[d];
    }
    if (!roots[drive_c].empty())
        directories[drive_c] = here;
}

std::optional<FailedChange> take_failed_change() { return std::exchange(drives().failed_change, std::nullopt); }

int current_drive() { return drives().current; }

std::string drive_directory(int drive)
{
    if (drive < 0 || drive >= drive_count)
        return "";
    return drives().directories[drive];
}

std::string host_path(std::string_view path)
{
    int d = drive_letter(path);
    if (d < 0) {
        std::string host(path);
        for (char& c : host)
            if (c == '\\')
                c = '/';
        return host;
    }
    const DriveTable& t = drives();
    const std::string& root = t.roots[d];
    if (root.empty())
        return "";
    std::string_view rest = path.substr(2);
    // With root "/srv/d" and current directory "/srv/d/x", "D:\a" gives "/srv/d/a" and "D:a" gives
    // "/srv/d/x/a".
    const std::string& base = !rest.empty() && is_separator(rest[0]) ? root : t.directories[d];
    // A current directory outside the root, as drive C can have at start, gets floor 1, so ".."
    // can climb as far as "/".
    return walk(base, rest, is_under(base, root) ? root.size() : 1);
}

}  // namespace platform

namespace dos {

int chdir(const char* path)
{
    using namespace platform;
    DriveTable& t = drives();
    int d = drive_letter(path);
    std::string directory = host_path(path);
    int result = -1;
    if (d < 0) {
        // A host path: the current drive's directory, and the process's.
        result = ::chdir(directory.c_str());
        // The directory is read back from the host because the given path may be relative.
        if (result == 0)
            t.directories[t.current] = process_directory();
    } else {
        // For a drive that is not current the directory is only checked and noted; the process
        // moves there when setdisk selects the drive.
        result = check_directory(directory);
        if (result == 0 && d == t.current)
            result = ::chdir(directory.c_str());
        if (result == 0)
            t.directories[d] = directory;
    }
    t.failed_change.reset();
    // errno is saved before the trace call, since later library calls may change it.
    if (result != 0)
        t.failed_change = FailedChange{path, errno};
    trace("chdir " + quoted(path) + (result == 0 ? " ok" : " failed"));
    return result;
}

char* _fullpath(char* buffer, const char* path, std::size_t size)
{
    using namespace platform;
    // Working on a copy is what lets buffer and path be the same memory.
    std::string full = path;
    if (int d = drive_letter(path); d >= 0) {
        if (!(full.size() > 2 && is_separator(full[2])) && !drives().roots[d].empty())
            full = host_path(path);
    } else if (full.empty() || !is_separator(full[0])) {
        std::string here = process_directory();
        full = here + (here.ends_with('/') ? "" : "/") + full;
    }
    // A path of 10 characters needs a size of at least 11, for the terminator.
    if (full.size() >= size) {
        errno = ERANGE;
        return nullptr;
    }
    full.copy(buffer, full.size());
    buffer[full.size()] = '\0';
    return buffer;
}

}  // namespace dos

int setdisk(int drive)
{
    using namespace platform;
    DriveTable& t = drives();
    if (drive >= 0 && drive < drive_count && !t.roots[drive].empty()) {
        t.current = drive;
        // When the drive's directory has gone, the process stays where it was.
        int moved = ::chdir(t.directories[drive].c_str());
        (void)moved;
    }
    trace("setdisk " + std::to_string(drive));
    // The result is the number of drive letters whether or not the drive changed; current_drive
    // tells which one is in effect.
    return drive_count;
}
