// Saves that never lose the file: in place where no name may be added
// beside it, a size limit or a full disk refused before anything old is
// overwritten, one temporary file at most, saves at the same time kept
// apart (and from reads), symbolic links kept (those to a file not yet
// there too), and a read that fails reported by its close.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "text_file_fixture.h"

namespace {

using namespace text_file_test;
namespace fs = std::filesystem;

// What a save of text leaves in the file: CR LF for each "\n".
std::string as_saved(const std::string& text)
{
    std::string saved;
    for (char c : text) {
        if (c == '\n')
            saved += '\r';
        saved += c;
    }
    return saved;
}

ino_t inode_of(const std::string& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_ino;
}

const std::string long_text = std::string(2000, 'n') + "\n";

// menu.dat in a directory "shared" whose names the writer may not change
// once it is locked (a menu beside a program installed by another user),
// or may (unlocked), as the case says.
class SharedDirectoryTest : public TextFileTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0) << "the writer may be another user";
        ASSERT_EQ(::mkdir(shared.c_str(), 0755), 0);
    }
    // Unlocked, the writer may add names, whoever it is.
    void set_locked(bool locked) const { ASSERT_EQ(::chmod(shared.c_str(), locked ? 0555 : 0777), 0); }

    std::string shared = dir / "shared";
    std::string target = shared + "/menu.dat";
};

struct InPlaceCase {
    const char* name;
    std::string old_text, new_text;
};

TEST_F(SharedDirectoryTest, AFileInADirectoryOfOthersIsRewrittenInPlaceWhole)
{
    const InPlaceCase cases[] = {
        {"longer", "old\r\n", long_text},
        {"shorter", std::string(3000, 'o') + "\r\n", "new\n"},
        {"as long", "old\r\n", "new\n"},
        {"over an empty file", "", "new\n"},
        {"empty", "old\r\n", ""},
    };
    for (const InPlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        set_locked(false);
        write_file(target, c.old_text);
        ino_t before = inode_of(target);
        set_locked(true);
        EXPECT_EXIT(
            {
                become_owner_of(target);
                std::_Exit(save(target, c.new_text));
            },
            testing::ExitedWithCode(0), "");
        EXPECT_EQ(read_file(target), as_saved(c.new_text));
        EXPECT_EQ(inode_of(target), before) << "the same file, rewritten";
        EXPECT_EQ(names_in(shared), std::vector<std::string>{"menu.dat"});
    }
}

// A file-size limit (ulimit -f) is met before anything is written: a write
// cut short at the limit would mix old and new.
struct LimitCase {
    const char* name;
    bool locked;
    rlim_t limit;
    int error;  // of the save
};

TEST_F(SharedDirectoryTest, AFileSizeLimitRefusesTheSaveAndKeepsTheOldFile)
{
    const std::string old_text = std::string(100, 'o') + "\r\n";
    const rlim_t new_size = as_saved(long_text).size();
    const LimitCase cases[] = {
        {"in place, no size allowed", true, 0, EFBIG},
        {"in place, more than the old file", true, 1000, EFBIG},
        {"in place, exactly the new file", true, new_size, 0},
        {"by rename, no size allowed", false, 0, EFBIG},
        {"by rename, more than the old file", false, 1000, EFBIG},
        {"by rename, exactly the new file", false, new_size, 0},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        set_locked(false);
        write_file(target, old_text);
        set_locked(c.locked);
        auto in_child = [&] {
            become_owner_of(target);
            rlimit limit{c.limit, c.limit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            std::_Exit(save(target, long_text) == c.error ? 0 : 1);
        };
        EXPECT_EXIT(in_child(), testing::ExitedWithCode(0), "");
        EXPECT_EQ(read_file(target), c.error == 0 ? as_saved(long_text) : old_text);
        EXPECT_EQ(names_in(shared), std::vector<std::string>{"menu.dat"});
    }
}

// A full disk: a small file system of its own (root only) filled to the
// last page. A save in place needs no more room as long as the new text
// fits the blocks the file has; one that needs more fails before writing,
// and a save by rename fails with its temporary file removed.
struct FullDiskCase {
    const char* name;
    bool locked;
    std::string old_text;
    int error;
};

TEST_F(TextFileTest, AFullDiskRefusesWhatDoesNotFitAndKeepsTheOldFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    const FullDiskCase cases[] = {
        {"in place, within its blocks", true, "old\r\n", 0},
        {"in place, over an empty file", true, "", ENOSPC},
        {"by rename", false, "old\r\n", ENOSPC},
    };
    const std::string disk = dir / "disk";
    ASSERT_EQ(::mkdir(disk.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    for (const FullDiskCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = disk + "/menu.dat";
        auto in_child = [&] {
            if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=16k,mode=0777") != 0) {
                std::perror("mount");
                std::_Exit(30);
            }
            write_file(target, c.old_text);
            std::FILE* filler = std::fopen((disk + "/filler").c_str(), "w");
            std::string page(4096, 'f');
            while (std::fwrite(page.data(), 1, page.size(), filler) == page.size() && std::fflush(filler) == 0) {
            }
            std::fclose(filler);
            if (c.locked && ::chmod(disk.c_str(), 0555) != 0)
                std::_Exit(31);
            become_owner_of(target);
            int error = save(target, long_text);
            std::string expected = c.error == 0 ? as_saved(long_text) : c.old_text;
            std::fprintf(stderr, "save: %s; %s; names %zu\n", std::strerror(error),
                         read_file(target) == expected ? "file as expected" : "file changed",
                         names_in(disk).size());
            std::_Exit(error == c.error ? 0 : 1);
        };
        EXPECT_EXIT(in_child(), testing::ExitedWithCode(0),
                    "save: " + std::string(std::strerror(c.error)) + "; file as expected; names 2\n");
    }
}

TEST_F(TextFileTest, ATemporaryFileLeftByAKilledSaveIsRemovedByTheNext)
{
    write_file(file, "old\r\n");
    write_file(file + ".tmp", std::string(5000, 'x'));
    // Held open, so that its inode is not given to the new file.
    const int left_over = ::open((file + ".tmp").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(left_over, 0);
    struct stat held {};
    ::fstat(left_over, &held);
    EXPECT_EQ(save(file, "new\n"), 0);
    EXPECT_NE(inode_of(file), held.st_ino) << "made new, not written into";
    ::fstat(left_over, &held);
    EXPECT_EQ(held.st_size, 5000);
    ::close(left_over);
    EXPECT_EQ(read_file(file), "new\r\n");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"menu.dat"});
}

// Anything of the temporary file's name that no save of ours left (a link,
// a file with another name too, another user's, no file) is neither
// written nor removed: the save fails, says what is in the way, and the
// menu stays as it was.
struct InTheWayCase {
    const char* name;
    void (*make)(const std::string& temporary, const std::string& dir);
};

TEST_F(TextFileTest, SomethingElseInThePlaceOfTheTemporaryFileFailsTheSave)
{
    const InTheWayCase cases[] = {
        {"a link", [](const std::string& t, const std::string& d) { fs::create_symlink(d + "/precious", t); }},
        {"a link to nothing", [](const std::string& t, const std::string& d) { fs::create_symlink(d + "/none", t); }},
        {"another name of a file", [](const std::string& t, const std::string& d) { fs::create_hard_link(d + "/precious", t); }},
        {"another user's file",
         [](const std::string& t, const std::string&) {
             write_file(t, "theirs");
             ::chmod(t.c_str(), 0666);
             if (::geteuid() == 0 ? ::chown(t.c_str(), 65534, 65534) != 0 : true)
                 GTEST_SKIP() << "needs root to make a file of another user";
         }},
        {"a directory", [](const std::string& t, const std::string&) { fs::create_directory(t); }},
        {"a FIFO", [](const std::string& t, const std::string&) { ::mkfifo(t.c_str(), 0600); }},
    };
    for (const InTheWayCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string temporary = file + ".tmp";
        fs::remove_all(temporary);
        write_file(file, "old\r\n");
        write_file(dir / "precious", "precious");
        c.make(temporary, dir.path().string());
        struct stat before {};
        ASSERT_EQ(::lstat(temporary.c_str(), &before), 0);
        testing::internal::CaptureStderr();
        EXPECT_EQ(save(file, "new\n"), EEXIST);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "menu: " + temporary +
                      " is in the way of the save: it is not a file that a save of this program left behind; "
                      "move it away\n");
        EXPECT_EQ(read_file(file), "old\r\n");
        EXPECT_EQ(read_file(dir / "precious"), "precious");
        struct stat after {};
        ASSERT_EQ(::lstat(temporary.c_str(), &after), 0) << "still there";
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
    }
}

// Two programs saving the same menu over and over, in a directory of
// others (in place) and in one of their own (by rename): each save lands
// whole, and no temporary file stays.
TEST_F(SharedDirectoryTest, SavesAtTheSameTimeDoNotMix)
{
    const std::string texts[] = {"short\n", long_text};
    for (bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "in place" : "by rename");
        set_locked(false);
        write_file(target, "old\r\n");
        set_locked(locked);
        pid_t writers[2];
        for (int w = 0; w < 2; ++w) {
            writers[w] = ::fork();
            ASSERT_GE(writers[w], 0);
            if (writers[w] == 0) {
                become_owner_of(target);
                int failed = 0;
                for (int i = 0; i < 40; ++i)
                    failed += save(target, texts[w]) != 0;
                std::_Exit(failed);
            }
        }
        for (pid_t writer : writers) {
            int status = -1;
            ::waitpid(writer, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "failed saves: " << status;
        }
        std::string saved = read_file(target);
        EXPECT_TRUE(saved == as_saved(texts[0]) || saved == as_saved(texts[1])) << saved.substr(0, 40);
        EXPECT_EQ(names_in(shared), std::vector<std::string>{"menu.dat"});
    }
}

// A link to a file that does not exist yet: the save makes the file the
// link names and keeps the link.
struct LinkCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // name in the directory, what it points to
};

TEST_F(TextFileTest, ALinkToAFileNotYetThereKeepsTheLinkAndMakesTheFile)
{
    const LinkCase cases[] = {
        {"relative", {{"menu.dat", "real/menu.dat"}}},
        {"absolute", {{"menu.dat", (dir / "real/menu.dat").string()}}},
        {"a link to a link", {{"menu.dat", "second"}, {"second", "real/menu.dat"}}},
        {"relative to the link's directory", {{"menu.dat", "real/link"}, {"real/link", "menu.dat"}}},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "real");
        fs::create_directory(dir / "real");
        for (const auto& [name, to] : c.links) {
            fs::remove(dir / name);
            fs::create_symlink(to, dir / name);
        }
        EXPECT_EQ(save(file, "new\n"), 0);
        EXPECT_EQ(read_file(dir / "real/menu.dat"), "new\r\n");
        for (const auto& [name, to] : c.links) {
            EXPECT_TRUE(fs::is_symlink(dir / name)) << name;
            EXPECT_EQ(fs::read_symlink(dir / name), to) << name;
        }
        std::vector<std::string> in_real = names_in(dir / "real");
        EXPECT_EQ(std::count(in_real.begin(), in_real.end(), "menu.dat.tmp"), 0);
        EXPECT_EQ(std::count(in_real.begin(), in_real.end(), "menu.dat"), 1);
    }
}

TEST_F(TextFileTest, ALinkThatNeverEndsIsRefused)
{
    fs::create_symlink("other", file);
    fs::create_symlink("menu.dat", dir / "other");
    EXPECT_EQ(save(file, "new\n"), ELOOP);
    errno = 0;
    EXPECT_EQ(dos::fopen(file.c_str(), "rt+"), nullptr);
    EXPECT_EQ(errno, ELOOP);
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"menu.dat", "other"}));
}

// A read holds the file shared until its close, so that a save in place
// (which takes it whole) waits for it and no read sees half a save.
TEST_F(TextFileTest, AReadKeepsASaveInPlaceOutUntilItsClose)
{
    write_file(file, "old\r\n");
    std::FILE* f = dos::fopen(file.c_str(), "rt+");
    ASSERT_NE(f, nullptr);
    int other = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), -1);
    EXPECT_EQ(errno, EWOULDBLOCK);
    std::fclose(f);
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
}

TEST_F(TextFileTest, AReadThatFailsIsReportedByItsClose)
{
    // Reading this process's memory from address 0 fails.
    std::FILE* f = dos::fopen("/proc/self/mem", "rt+");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), EOF);
    EXPECT_NE(std::ferror(f), 0);
    errno = 0;
    EXPECT_EQ(std::fclose(f), EOF);
    EXPECT_EQ(errno, EIO);
}

}  // namespace
