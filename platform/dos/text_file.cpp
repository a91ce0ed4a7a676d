// DOS text streams as real C streams (fopencookie), so that fscanf, fgetc,
// fprintf and fclose work on them unchanged.
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/dos.h"
#include "platform/dos/drives.h"
#include "platform/dos/runtime.h"

namespace {

constexpr char ctrl_z = 0x1a;  // ends the data of a text file
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr mode_t write_bits = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr int most_links_followed = 40;  // as the host's own path lookup
constexpr int most_tries = 100;          // at making the temporary file, while other saves take the name

// Why an existing file may not be opened as a text file (for updating, or
// for reading only), or 0. Only a regular file is a text file: a directory,
// a FIFO or a device is refused before it is opened, so that nothing blocks
// or reads for ever. A file without any write permission bit is read-only,
// as a DOS read-only file, even for root, whom the host would let write it.
int refusal(const std::string& path, const struct stat& st, bool updating)
{
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if (!S_ISREG(st.st_mode))
        return ENOTSUP;
    if (!updating)
        return 0;
    if ((st.st_mode & write_bits) == 0)
        return EACCES;
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        return errno;
    return 0;
}

std::string directory_of(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Reading: the file's bytes as a DOS text stream gives them, read as they
// are asked for, so a huge file (or one that never ends) costs no memory
// beyond the buffers. Every CR is dropped wherever it stands, except in a
// file that holds no LF at all (an old Mac file), where a CR ends a line; a
// byte-order mark at the start is skipped, and Ctrl-Z ends the data.
struct ReadStream {
    int fd = -1;
    std::array<char, 4096> raw{};
    std::size_t at = 0, length = 0;
    bool started = false;   // the start of the file has been looked at for the mark
    bool holds_lf = false;  // an LF has been read, or found ahead of a CR
    bool cr_ends_lines = false;  // the data holds no LF: looked ahead at the first CR
    bool ended = false;     // end of file or Ctrl-Z
    int error = 0;          // the first read failure, reported by fclose
};

// More raw bytes, or false at the end of the data or on a read failure.
bool refill(ReadStream& s)
{
    while (s.at == s.length) {
        if (s.ended || s.error != 0)
            return false;
        s.at = s.length = 0;
        // The first chunk holds at least the length of a mark, when the file does.
        do {
            ssize_t n = ::read(s.fd, s.raw.data() + s.length, s.raw.size() - s.length);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                s.error = errno;
                return false;
            }
            if (n == 0) {
                s.ended = true;
                break;
            }
            s.length += static_cast<std::size_t>(n);
        } while (!s.started && s.length < byte_order_mark.size());
        if (!s.started && std::string_view(s.raw.data(), s.length).starts_with(byte_order_mark))
            s.at = byte_order_mark.size();
        s.started = true;
    }
    return true;
}

// Whether an LF comes before the end of the data (Ctrl-Z or the end of the
// file), looked for from the stream's place on without moving it.
bool lf_ahead(const ReadStream& s)
{
    std::string_view rest(s.raw.data() + s.at, s.length - s.at);
    std::size_t stop = rest.find_first_of(std::string_view("\n\x1a", 2));
    if (stop != std::string_view::npos)
        return rest[stop] == '\n';
    if (s.ended)
        return false;
    off_t offset = ::lseek(s.fd, 0, SEEK_CUR);
    std::array<char, 4096> ahead{};
    for (;;) {
        ssize_t n = ::pread(s.fd, ahead.data(), ahead.size(), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        std::string_view chunk(ahead.data(), static_cast<std::size_t>(n));
        stop = chunk.find_first_of(std::string_view("\n\x1a", 2));
        if (stop != std::string_view::npos)
            return chunk[stop] == '\n';
        offset += n;
    }
}

ssize_t read_text(void* cookie, char* buffer, std::size_t size)
{
    auto* s = static_cast<ReadStream*>(cookie);
    std::size_t n = 0;
    while (n < size && refill(*s)) {
        char c = s->raw[s->at++];
        if (c == ctrl_z) {
            s->ended = true;
            s->at = s->length;
            break;
        }
        if (c == '\n')
            s->holds_lf = true;
        if (c == '\r' && !s->holds_lf && !s->cr_ends_lines) {
            s->holds_lf = lf_ahead(*s);
            s->cr_ends_lines = !s->holds_lf;
        }
        if (c != '\r')
            buffer[n++] = c;
        else if (s->cr_ends_lines)
            buffer[n++] = '\n';
    }
    if (n == 0 && s->error != 0) {
        errno = s->error;
        return -1;
    }
    return static_cast<ssize_t>(n);
}

int close_read(void* cookie)
{
    std::unique_ptr<ReadStream> s(static_cast<ReadStream*>(cookie));
    ::close(s->fd);
    if (s->error != 0) {
        errno = s->error;
        return -1;
    }
    return 0;
}

// Outside kiosk use, a menu that may be read but not written (no write
// permission, another user's, a read-only mount) is shown all the same:
// it is opened for reading only, and the menu's edits are refused, as in
// kiosk use, where the program never writes the file. The user is told
// once, when it becomes so.
void note_read_only(const char* given, int error)
{
    platform::KioskRouting& routing = platform::runtime().kiosk;
    if (!kiosk_use() && error != 0 && !routing.menu_read_only)
        std::fprintf(stderr,
                     "menu: %s cannot be written (%s): shown for reading only, "
                     "Insert and F2 change nothing\n",
                     given, std::strerror(error));
    routing.menu_read_only = !kiosk_use() && error != 0;
}

std::FILE* open_for_reading(const std::string& path, const char* given)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return nullptr;
    if (int error = refusal(path, st, false)) {
        errno = error;
        return nullptr;
    }
    int unwritable = refusal(path, st, true);
    auto stream = std::make_unique<ReadStream>();
    stream->fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (stream->fd < 0)
        return nullptr;
    // A save in place waits until the read is done, so no read sees half of it.
    while (::flock(stream->fd, LOCK_SH) != 0 && errno == EINTR) {
    }
    // It may have been replaced by something else since it was looked at.
    int error = ::fstat(stream->fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : ENOTSUP;
    if (error != 0) {
        ::close(stream->fd);
        errno = error;
        return nullptr;
    }
    std::FILE* f = ::fopencookie(stream.get(), "r", {read_text, nullptr, nullptr, close_read});
    if (f == nullptr) {
        error = errno;
        ::close(stream->fd);
        errno = error;
        return nullptr;
    }
    stream.release();
    note_read_only(given, unwritable);
    return f;
}

// Writing: the whole new text is gathered with CR LF for each "\n" and
// written at fclose, which reports any failure; a failed save leaves the
// old file as it was.
struct WriteStream {
    std::string text;
    std::string target;          // the file named, its symbolic links followed
    bool in_place = false;       // no name may be added beside it: its bytes are overwritten
    bool exists = false;
    mode_t mode = 0;             // the permission bits the file keeps or gets
    uid_t owner = 0;
    gid_t group = 0;
};

ssize_t write_text(void* cookie, const char* buffer, std::size_t size)
{
    auto* s = static_cast<WriteStream*>(cookie);
    for (char c : std::string_view(buffer, size)) {
        if (c == '\n')
            s->text += '\r';
        s->text += c;
    }
    return static_cast<ssize_t>(size);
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

// A file-size limit (ulimit -f) would cut a write short: a text longer
// than the limit is refused before anything is written.
int size_refusal(std::size_t size)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        size > limit.rlim_cur)
        return EFBIG;
    return 0;
}

// Where no name may be added beside the file (a shared menu in a directory
// of others), its own bytes are overwritten, and a kill -9 at any moment or
// any failure still leaves the whole old or the whole new text:
// - the blocks that a longer text needs are reserved, and the size limit
//   checked, before anything is written, so a full disk fails first;
// - the new text goes over the start of the file in one write. The kernel
//   copies a write into the file page by page and looks for a fatal signal
//   only before each page, so a write of at most one page at offset 0 lands
//   whole or not at all (the data file is at most 2527 bytes);
// - only then is the file cut to its new length. A kill between the two
//   leaves the new text followed by old bytes past its end, which the data
//   file's reader never reaches: it stops after line 31.
// A lock keeps two saves, or a save and a read, from interleaving.
int rewrite_in_place(const WriteStream& s)
{
    int fd = ::open(s.target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = 0;
    struct stat st {};
    off_t size = static_cast<off_t>(s.text.size());
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR) {
            error = errno;
            break;
        }
    if (error == 0 && ::fstat(fd, &st) != 0)
        error = errno;
    else if (error == 0 && !S_ISREG(st.st_mode))
        error = ENOTSUP;
    if (error == 0 && size > st.st_size && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) != 0 &&
        errno != EOPNOTSUPP)
        error = errno;
    if (error == 0) {
        ssize_t n = ::pwrite(fd, s.text.data(), s.text.size(), 0);
        if (n < 0)
            error = errno;
        else if (n != size)
            error = EIO;
    }
    if (error == 0 && ::ftruncate(fd, size) != 0)
        error = errno;
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

bool same_file(const struct stat& a, const struct stat& b)
{
    return a.st_ino == b.st_ino && a.st_dev == b.st_dev;
}

// What a save of ours leaves when it is killed: a regular file of ours
// with no other name.
bool left_by_a_save(const struct stat& st)
{
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
}

// Makes room for the temporary file: 0 when its name is free now, EEXIST
// when something else has it. A file left by a killed save is opened
// (never a link followed, never a device) and locked: a live save holds
// its lock until it has renamed its file, so a file that still has the
// name once the lock is had is nobody's save and is removed.
int remove_left_over(const std::string& name)
{
    struct stat named {};
    if (::lstat(name.c_str(), &named) != 0)
        return errno == ENOENT ? 0 : errno;
    if (!left_by_a_save(named))
        return EEXIST;
    int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? 0 : EEXIST;
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    // A name that changed hands meanwhile (renamed or removed by the save
    // that held it) is looked at afresh.
    struct stat held {};
    int error = 0;
    if (::fstat(fd, &held) == 0 && same_file(held, named) && ::lstat(name.c_str(), &named) == 0 &&
        same_file(named, held)) {
        if (!left_by_a_save(held))
            error = EEXIST;
        else if (::unlink(name.c_str()) != 0 && errno != ENOENT)
            error = errno;
    }
    ::close(fd);
    return error;
}

void report_in_the_way(const std::string& name)
{
    std::fprintf(stderr,
                 "menu: %s is in the way of the save: it is not a file that a save of this program left "
                 "behind; move it away\n",
                 name.c_str());
}

// The temporary file beside the target, created new (never a file that is
// there opened as it stands) and locked. Its name is fixed, so a save
// killed half way leaves at most this one file behind, which the next
// save removes first. The lock keeps another save from taking the file for
// a left-over one until this save has renamed it. Anything else of that
// name fails the save with EEXIST and a message that names it.
int open_temporary(const std::string& name)
{
    for (int tries = 0; tries < most_tries; ++tries) {
        int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                        0600);
        if (fd < 0) {
            if (errno != EEXIST)
                return -1;
            if (int error = remove_left_over(name); error != 0) {
                if (error == EEXIST)
                    report_in_the_way(name);
                errno = error;
                return -1;
            }
            continue;
        }
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        // Another save may have taken it for a left-over one before the lock.
        struct stat held {}, named {};
        if (::fstat(fd, &held) == 0 && ::lstat(name.c_str(), &named) == 0 && same_file(named, held))
            return fd;
        ::close(fd);
    }
    report_in_the_way(name);
    errno = EEXIST;
    return -1;
}

// A durable rename: the directory's new entry reaches the disk too. A file
// system that cannot sync a directory (EINVAL) has nothing more to do.
int sync_directory(const std::string& directory)
{
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;  // not ours to read: the rename stands as the host keeps it
    int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return error;
}

// The new text goes to the temporary file, reaches the disk, and only then
// takes the target's place by rename.
int replace_by_rename(const WriteStream& s)
{
    std::string temporary = s.target + ".tmp";
    int fd = open_temporary(temporary);
    if (fd < 0)
        return errno;
    int error = 0;
    if (!write_all(fd, s.text))
        error = errno;
    if (error == 0 && s.exists) {
        // Only root may give a file away; anyone else keeps the new file.
        int kept = ::fchown(fd, s.owner, s.group);
        (void)kept;
    }
    if (error == 0 && ::fchmod(fd, s.mode) != 0)
        error = errno;
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), s.target.c_str()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(temporary.c_str());  // still ours: the lock is held
    else
        error = sync_directory(directory_of(s.target));
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

int close_write(void* cookie)
{
    std::unique_ptr<WriteStream> s(static_cast<WriteStream*>(cookie));
    int error = size_refusal(s->text.size());
    if (error == 0)
        error = s->in_place ? rewrite_in_place(*s) : replace_by_rename(*s);
    errno = error;
    return error == 0 ? 0 : -1;
}

mode_t default_file_mode()
{
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The file that a path names, its symbolic links followed, so that a save
// replaces the file and keeps the links. A link to a file that does not
// exist yet names the file to be made.
bool follow_links(std::string& path)
{
    for (int followed = 0; followed <= most_links_followed; ++followed) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        std::string link(static_cast<std::size_t>(st.st_size) + 1, '\0');
        ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n < 0)
            return false;
        link.resize(static_cast<std::size_t>(n));
        path = link.starts_with('/') || path.find('/') == std::string::npos
                   ? link
                   : directory_of(path) + "/" + link;
    }
    errno = ELOOP;
    return false;
}

std::FILE* open_for_writing(const std::string& path)
{
    auto stream = std::make_unique<WriteStream>();
    stream->target = path;
    if (!follow_links(stream->target))
        return nullptr;
    struct stat st {};
    if (::stat(stream->target.c_str(), &st) == 0) {
        if (int error = refusal(stream->target, st, true)) {
            errno = error;
            return nullptr;
        }
        stream->exists = true;
        stream->mode = st.st_mode & 07777;
        stream->owner = st.st_uid;
        stream->group = st.st_gid;
    } else if (errno == ENOENT) {
        stream->mode = default_file_mode();
    } else {
        return nullptr;
    }
    // Fails as the open itself would: ENOENT for a missing directory,
    // EACCES for a new file in a directory of others.
    if (::faccessat(AT_FDCWD, directory_of(stream->target).c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        if (!stream->exists || errno == ENOENT)
            return nullptr;
        stream->in_place = true;
    }
    std::FILE* f = ::fopencookie(stream.get(), "w", {nullptr, write_text, nullptr, close_write});
    if (f != nullptr)
        stream.release();
    return f;
}

}  // namespace

namespace dos {

std::FILE* fopen(const char* path, const char* mode)
{
    std::string_view m = mode;
    if (m == "rt+")
        return open_for_reading(platform::host_path(path), path);
    if (m == "wt+")
        return open_for_writing(platform::host_path(path));
    errno = EINVAL;
    return nullptr;
}

}  // namespace dos
