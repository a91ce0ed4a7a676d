// DOS text streams as real C streams (fopencookie), so that fscanf, fgetc,
// fprintf and fclose work on them unchanged.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos.h"
#include "platform/drives.h"

namespace {

constexpr char ctrl_z = 0x1a;  // ends the data of a text file
constexpr mode_t write_bits = S_IWUSR | S_IWGRP | S_IWOTH;

// Why an existing file cannot be opened for writing, or 0. A file without
// any write permission bit is read-only, as a DOS read-only file, even for
// root, whom the host would let write it.
int write_refusal(const std::string& path, const struct stat& st)
{
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if ((st.st_mode & write_bits) == 0)
        return EACCES;
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        return errno;
    return 0;
}

bool write_all(int fd, std::string_view data)
{
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Reading: the file's text, CRs dropped and cut at Ctrl-Z, held by the stream.
struct ReadStream {
    std::string text;
    std::size_t at = 0;
};

ssize_t read_text(void* cookie, char* buffer, std::size_t size)
{
    auto* s = static_cast<ReadStream*>(cookie);
    std::size_t n = std::min(size, s->text.size() - s->at);
    std::memcpy(buffer, s->text.data() + s->at, n);
    s->at += n;
    return static_cast<ssize_t>(n);
}

int close_read(void* cookie)
{
    delete static_cast<ReadStream*>(cookie);
    return 0;
}

// The text of the file open on fd as a DOS text stream reads it, or false.
bool read_text_of(int fd, std::string& text)
{
    char chunk[4096];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        for (char c : std::string_view(chunk, static_cast<std::size_t>(n))) {
            if (c == ctrl_z)
                return true;
            if (c != '\r')
                text += c;
        }
    }
}

std::FILE* open_for_reading(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    auto stream = std::make_unique<ReadStream>();
    struct stat st {};
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if ((error = write_refusal(path, st)) == 0 && !read_text_of(fd, stream->text))
        error = errno;
    ::close(fd);
    if (error != 0) {
        errno = error;
        return nullptr;
    }
    std::FILE* f = ::fopencookie(stream.get(), "r", {read_text, nullptr, nullptr, close_read});
    if (f != nullptr)
        stream.release();
    return f;
}

// Writing: CR LF for each "\n", into a temporary file beside the target that
// takes the target's place at fclose only when all of it reached the disk.
// Where no file may be made beside a writable target (its directory is not
// ours), the target itself is rewritten.
struct WriteStream {
    int fd = -1;
    std::string temporary;           // empty: writing the target in place
    std::string target;
    mode_t mode = 0;                 // the target's permission bits
    bool keep_owner = false;         // the target existed: give its owner back
    uid_t owner = 0;
    gid_t group = 0;
    int error = 0;                   // the first failure, reported by fclose
};

ssize_t write_text(void* cookie, const char* buffer, std::size_t size)
{
    auto* s = static_cast<WriteStream*>(cookie);
    if (s->error == 0) {
        std::string dos;
        dos.reserve(size + size / 8);
        for (char c : std::string_view(buffer, size)) {
            if (c == '\n')
                dos += '\r';
            dos += c;
        }
        if (!write_all(s->fd, dos))
            s->error = errno;
    }
    if (s->error != 0) {
        errno = s->error;
        return -1;
    }
    return static_cast<ssize_t>(size);
}

int close_write(void* cookie)
{
    std::unique_ptr<WriteStream> s(static_cast<WriteStream*>(cookie));
    int error = s->error;
    if (s->temporary.empty()) {
        if (error == 0 && ::fsync(s->fd) != 0)
            error = errno;
        if (::close(s->fd) != 0 && error == 0)
            error = errno;
        errno = error;
        return error == 0 ? 0 : -1;
    }
    if (s->keep_owner) {
        // Only root may give a file away; anyone else keeps the new file.
        int kept = ::fchown(s->fd, s->owner, s->group);
        (void)kept;
    }
    if (error == 0 && ::fchmod(s->fd, s->mode) != 0)
        error = errno;
    if (error == 0 && ::fsync(s->fd) != 0)
        error = errno;
    if (::close(s->fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(s->temporary.c_str(), s->target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(s->temporary.c_str());
        errno = error;
        return -1;
    }
    return 0;
}

mode_t default_file_mode()
{
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::FILE* open_for_writing(const std::string& path)
{
    auto stream = std::make_unique<WriteStream>();
    // A symbolic link keeps pointing at the file, which is replaced.
    stream->target = path;
    struct stat st {};
    char resolved[PATH_MAX];
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) &&
        ::realpath(path.c_str(), resolved) != nullptr)
        stream->target = resolved;

    if (::stat(stream->target.c_str(), &st) == 0) {
        if (int error = write_refusal(stream->target, st)) {
            errno = error;
            return nullptr;
        }
        stream->mode = st.st_mode & 07777;
        stream->keep_owner = true;
        stream->owner = st.st_uid;
        stream->group = st.st_gid;
    } else if (errno == ENOENT) {
        stream->mode = default_file_mode();
    } else {
        return nullptr;
    }

    // Fails as the open itself would: ENOENT for a missing directory.
    stream->temporary = stream->target + ".XXXXXX";
    stream->fd = ::mkostemp(stream->temporary.data(), O_CLOEXEC);
    if (stream->fd < 0 && errno == EACCES && stream->keep_owner) {
        stream->temporary.clear();
        stream->fd = ::open(stream->target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    }
    if (stream->fd < 0)
        return nullptr;
    std::FILE* f = ::fopencookie(stream.get(), "w", {nullptr, write_text, nullptr, close_write});
    if (f == nullptr) {
        int error = errno;
        ::close(stream->fd);
        if (!stream->temporary.empty())
            ::unlink(stream->temporary.c_str());
        errno = error;
        return nullptr;
    }
    stream.release();
    return f;
}

}  // namespace

namespace dos {

std::FILE* fopen(const char* path, const char* mode)
{
    std::string_view m = mode;
    if (m == "rt+")
        return open_for_reading(platform::host_path(path));
    if (m == "wt+")
        return open_for_writing(platform::host_path(path));
    errno = EINVAL;
    return nullptr;
}

}  // namespace dos
