// DOS text streams: CR and Ctrl-Z on reading, CR LF on writing, the DOS
// open failures, and a file that is replaced only when all was written.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "dos_fixture.h"
#include "platform/dos/runtime.h"
#include "text_file_fixture.h"

namespace {

using namespace text_file_test;

// Drives dos::fopen from both sides: reading tests put raw bytes on disk, open them with "rt+" and
// compare the text that comes out, while writing tests print through a "wt+" stream and compare
// the raw bytes left behind. The result is an ordinary std::FILE, so stdio calls such as fscanf,
// fprintf and fflush work on it, and the translation happens beneath them. What was written
// reaches the target only at fclose, which is why the writing tests check its result before they
// look at the file. Other tests cover refused opens, permission bits, links and drive letters, and
// several list the directory to show that no extra file remains.
TEST_F(TextFileTest, ReadingDropsEveryCrUnlessNoLfIsThereSkipsAMarkAndEndsAtCtrlZ)
{
    struct Case {
        std::string bytes;
        std::string text;
    };
    const std::string bom = "\xEF\xBB\xBF";
    // Whether a CR is dropped or ends a line depends on an LF anywhere before the first Ctrl-Z. In
    // "one\r\x1a\r\ntwo\x1a" the only LF comes after the mark, so the CR becomes the line end and
    // the text is "one\n". In the case with 9000 y's the LF that decides lies 9000 bytes behind
    // the CR. Only one byte order mark at the very start is skipped; a second one, one further on,
    // or its first two bytes alone are data.
    const Case cases[] = {
        {"7 1 15\r\nn n ,,,\r\n", "7 1 15\nn n ,,,\n"},
        {"lf only\nsecond\n", "lf only\nsecond\n"},
        // Every CR goes where the file holds an LF, before or after it.
        {"a\r\r\nb\r\r\r\nc\r\r\n", "a\nb\nc\n"},
        {"a\rb\r\r\nc\r", "ab\nc"},
        {"\n\r\n\r", "\n\n"},
        {"a\r" + std::string(9000, 'y') + "\n", "a" + std::string(9000, 'y') + "\n"},
        // Without any LF a CR ends a line; an LF after Ctrl-Z is no data.
        {"cr\ronly\r", "cr\nonly\n"},
        {"a\r\rb", "a\n\nb"},
        {"a\rb\x1a\n", "a\nb"},
        {std::string(10000, 'x') + "\r" + std::string(5000, 'y'),
         std::string(10000, 'x') + "\n" + std::string(5000, 'y')},
        {"before\x1a after", "before"},
        {"\x1a", ""},
        {"one\r\x1a\r\ntwo\x1a", "one\n"},
        {"", ""},
        {std::string("nul\0inside", 10), std::string("nul\0inside", 10)},
        {std::string(10000, 'x') + "\r\n" + std::string(5000, 'y'),
         std::string(10000, 'x') + "\n" + std::string(5000, 'y')},
        // The CR ends one chunk of the file and its LF starts the next.
        {std::string(4095, 'x') + "\r\nz", std::string(4095, 'x') + "\nz"},
        {bom + "7 1 15\r\n", "7 1 15\n"},
        {bom, ""},
        {bom + bom, bom},
        {"a" + bom, "a" + bom},
        {"\xEF\xBB", "\xEF\xBB"},
    };
    for (const auto& c : cases) {
        // Some inputs are over 15000 bytes long, so a failure names its case by the first 40, with
        // control characters escaped.
        SCOPED_TRACE(testing::PrintToString(c.bytes.substr(0, 40)));
        write_file(file, c.bytes);
        std::FILE* f = dos::fopen(file.c_str(), "rt+");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(read_all(f), c.text);
        EXPECT_EQ(std::fclose(f), 0);
    }
}

TEST_F(TextFileTest, TheReadStreamServesTheScanFormats)
{
    write_file(file, "0 15 14\r\nn y Label,C:\\DIR,cmd,\r\n");
    std::FILE* f = dos::fopen(file.c_str(), "rt+");
    ASSERT_NE(f, nullptr);
    int a = -1, b = -1, c = -1;
    char wait[2], parameter[2];
    // The "\n" in the format matches any run of white space, so it takes the line end and leaves
    // the stream at the "n" of the next line.
    EXPECT_EQ(std::fscanf(f, "%d %d %d\n", &a, &b, &c), 3);
    // %1s stores one character and a terminating NUL, hence the arrays of two. The blank at the
    // end of the format eats the space before "Label", where read_all then begins.
    EXPECT_EQ(std::fscanf(f, "%1s %1s ", wait, parameter), 2);
    EXPECT_EQ(read_all(f), "Label,C:\\DIR,cmd,\n");
    std::fclose(f);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 15);
    EXPECT_EQ(c, 14);
    EXPECT_STREQ(wait, "n");
    EXPECT_STREQ(parameter, "y");
}

TEST_F(TextFileTest, WritingTurnsEachLineEndIntoCrLf)
{
    std::FILE* f = dos::fopen(file.c_str(), "wt+");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "%d %d %d\n", 7, 1, 15);
    std::fputs("\n\nno end", f);
    std::string big(9000, 'z');
    // The leading "\n" ends the line that fputs left open at "no end", so a line put together from
    // two calls still gets a single CR LF.
    std::fprintf(f, "\n%s\n", big.c_str());
    ASSERT_EQ(std::fclose(f), 0);
    EXPECT_EQ(read_file(file), "7 1 15\r\n\r\n\r\nno end\r\n" + big + "\r\n");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"menu.dat"});
}

TEST_F(TextFileTest, WritingEmptiesAFileThatHeldMore)
{
    // The 1000 old bytes are far more than the 5 of "new\r\n", so a tail that survived would show
    // in the comparison.
    write_file(file, std::string(1000, 'o'));
    std::FILE* f = dos::fopen(file.c_str(), "wt+");
    ASSERT_NE(f, nullptr);
    std::fputs("new\n", f);
    ASSERT_EQ(std::fclose(f), 0);
    EXPECT_EQ(read_file(file), "new\r\n");
}

TEST_F(TextFileTest, TheFileTakesItsPlaceOnlyAtClose)
{
    write_file(file, "old\r\n");
    std::FILE* f = dos::fopen(file.c_str(), "wt+");
    ASSERT_NE(f, nullptr);
    std::fputs("new\n", f);
    // Pushes the text out of stdio's own buffer, so the old contents seen next are not merely the
    // effect of unflushed output.
    std::fflush(f);
    EXPECT_EQ(read_file(file), "old\r\n");
    ASSERT_EQ(std::fclose(f), 0);
    EXPECT_EQ(read_file(file), "new\r\n");
}

// Returns the path it was given, so a case can create the FIFO and name it in one expression. It
// throws on failure because gtest's ASSERT macros work only in functions returning void.
std::string make_fifo(const std::string& path)
{
    if (::mkfifo(path.c_str(), 0666) != 0)
        throw std::runtime_error("mkfifo " + path);
    return path;
}

// One refused open: prepare builds the scene in an empty directory of the case's own, and error is
// the errno that dos::fopen must leave beside its null result.
struct OpenFailure {
    const char* what;
    const char* mode;
    std::function<std::string(const ScratchDir&)> prepare;  // gives the path to open
    int error;
};

TEST_F(TextFileTest, OpeningFailsAsDosWould)
{
    const OpenFailure cases[] = {
        {"read a missing file", "rt+", [](auto& d) { return d / "none.dat"; }, ENOENT},
        {"read a directory", "rt+", [](auto& d) { return d.path(); }, EISDIR},
        {"read in a missing directory", "rt+", [](auto& d) { return d / "no/menu.dat"; }, ENOENT},
        {"write in a missing directory", "wt+", [](auto& d) { return d / "no/menu.dat"; },
         ENOENT},
        {"write a read-only file", "wt+",
         [](auto& d) {
             write_file(d / "ro.dat", "old");
             ::chmod((d / "ro.dat").c_str(), 0444);
             return d / "ro.dat";
         },
         EACCES},
        {"write a directory", "wt+", [](auto& d) { return d.path(); }, EISDIR},
        // Neither waits for a writer, nor reads for ever.
        {"read a FIFO", "rt+", [](auto& d) { return make_fifo(d / "menu.dat"); }, ENOTSUP},
        {"write a FIFO", "wt+", [](auto& d) { return make_fifo(d / "menu.dat"); }, ENOTSUP},
        {"read a device", "rt+", [](auto&) { return std::string("/dev/zero"); }, ENOTSUP},
        {"write a device", "wt+", [](auto&) { return std::string("/dev/null"); }, ENOTSUP},
        {"a mode of another kind", "r", [](auto& d) { return d / "any"; }, EINVAL},
        {"a binary mode", "wb", [](auto& d) { return d / "any"; }, EINVAL},
        {"a drive that is not there", "rt+", [](auto&) { return std::string("Q:\\menu.dat"); },
         ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir d;
        std::string path = c.prepare(d);
        // Listed after prepare, so what the case itself created counts as already there, and a
        // file left by the failed open would make the lists differ.
        auto before = names_in(d.path());
        // Cleared so that a value left over from prepare cannot pass for the one that dos::fopen
        // sets.
        errno = 0;
        EXPECT_EQ(dos::fopen(path.c_str(), c.mode), nullptr);
        EXPECT_EQ(errno, c.error);
        EXPECT_EQ(names_in(d.path()), before);
    }
}

// A file without write permission, as a DOS read-only file, even for root.
// The other ways a file cannot be written (another user's file, a read-only
// mount) are the whole program's tests.
TEST_F(TextFileTest, AFileThatCannotBeWrittenIsOpenedForReadingOnlyAndSaidSoOnce)
{
    struct Case {
        bool kiosk;
        bool read_only;  // the menu's edits refused
        // The whole of what standard error must hold after both readings; empty means silence.
        std::string note;
    };
    const Case cases[] = {
        {false, true,
         "menu: " + file + " cannot be written (Permission denied): shown for reading only, "
         "Insert and F2 change nothing\n"},
        {true, false, ""},  // kiosk use refuses every edit itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kiosk ? "kiosk use" : "outside kiosk use");
        test_support::FreshRuntime fresh;
        platform::runtime().settings.kiosk = c.kiosk;
        write_file(file, "7 1 15\r\n");
        ::chmod(file.c_str(), 0444);
        testing::internal::CaptureStderr();
        // Both readings fall within one capture that is compared exactly, so a note printed a
        // second time would fail the test.
        for (int reading = 0; reading < 2; ++reading) {
            std::FILE* f = dos::fopen(file.c_str(), "rt+");
            ASSERT_NE(f, nullptr) << std::strerror(errno);
            EXPECT_EQ(read_all(f), "7 1 15\n");
            EXPECT_EQ(std::fclose(f), 0);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.note);
        EXPECT_EQ(platform::runtime().kiosk.menu_read_only, c.read_only);

        ::chmod(file.c_str(), 0644);
        // The flag follows the latest open: with 0644 in place, opening again must clear what the
        // read-only opens set outside kiosk use.
        std::FILE* f = dos::fopen(file.c_str(), "rt+");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
        EXPECT_FALSE(platform::runtime().kiosk.menu_read_only) << "writable again";
    }
}

TEST_F(TextFileTest, AReadOnlyFileIsLeftAsItWas)
{
    write_file(file, "old\r\n");
    ::chmod(file.c_str(), 0444);
    EXPECT_EQ(dos::fopen(file.c_str(), "wt+"), nullptr);
    EXPECT_EQ(read_file(file), "old\r\n");
    EXPECT_EQ(mode_of(file), 0444u);
}

// Mode 0464 denies writing to the owner but grants it to the group. That single bit is enough for
// the file not to count as read-only, unlike 0444, which has none.
TEST_F(TextFileTest, AFileWithSomeWriteBitIsWritable)
{
    // Only root may write a file whose owner bits lack write; anyone else is refused by the host.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root";
    write_file(file, "old\r\n");
    ::chmod(file.c_str(), 0464);
    std::FILE* f = dos::fopen(file.c_str(), "rt+");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
}

TEST_F(TextFileTest, AReplacedFileKeepsItsPermissionBits)
{
    // 0664 tells a copied mode from a fresh one: under a umask of 022 a new file would get 0644.
    // The trace prints the mode in decimal, so 0600 shows up as 384.
    for (mode_t mode : {0600u, 0640u, 0664u, 0755u}) {
        SCOPED_TRACE(mode);
        write_file(file, "old\r\n");
        ::chmod(file.c_str(), mode);
        std::FILE* f = dos::fopen(file.c_str(), "wt+");
        ASSERT_NE(f, nullptr);
        std::fputs("new\n", f);
        ASSERT_EQ(std::fclose(f), 0);
        EXPECT_EQ(mode_of(file), mode);
    }
}

TEST_F(TextFileTest, ANewFileGetsTheUsualModeOfTheUmask)
{
    // A new file gets 0666 without the umask's bits: 0666 & ~027 is 0640. The umask belongs to the
    // whole process, so it is put back before the first assertion can leave the test; the mode
    // therefore has to come from the umask in force at the open.
    mode_t old = ::umask(027);
    std::FILE* f = dos::fopen(file.c_str(), "wt+");
    ::umask(old);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fclose(f), 0);
    EXPECT_EQ(mode_of(file), 0640u);
    EXPECT_EQ(read_file(file), "");
}

TEST_F(TextFileTest, ASymbolicLinkKeepsPointingAtTheReplacedFile)
{
    std::filesystem::create_directory(dir / "real");
    std::string target = dir / "real/menu.dat";
    write_file(target, "old\r\n");
    // The link's target is relative and so resolved from the link's own directory. Replacing the
    // link instead of what it points at would leave a plain file here and the old text in "real".
    std::filesystem::create_symlink("real/menu.dat", file);
    std::FILE* f = dos::fopen(file.c_str(), "wt+");
    ASSERT_NE(f, nullptr);
    std::fputs("new\n", f);
    ASSERT_EQ(std::fclose(f), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_EQ(std::filesystem::read_symlink(file), "real/menu.dat");
    EXPECT_EQ(read_file(target), "new\r\n");
    EXPECT_EQ(names_in(dir / "real"), std::vector<std::string>{"menu.dat"});
}

TEST_F(TextFileTest, AFailedWriteIsReportedByCloseAndTheOldFileStays)
{
    // 8 + 200 + 2 = 210 bytes, more than the limit of 100 set below, so a cut-off new file cannot
    // be mistaken for it.
    std::string old = "7 1 15\r\n" + std::string(200, 'o') + "\r\n";
    write_file(file, old);
    ::chmod(file.c_str(), 0640);
    // The limit is set in the child process that EXPECT_EXIT starts, so later tests are not bound
    // by it. The first lines take 26 bytes each with CR LF, so the fourth already passes 100. The
    // child exits with 10 if the open fails and 1 if fclose gives another result; the parent then
    // inspects the directory.
    EXPECT_EXIT(
        {
            dos_test::limit_file_size(100);
            std::FILE* f = dos::fopen(file.c_str(), "wt+");
            if (f == nullptr)
                std::_Exit(10);
            for (int i = 0; i < 100; ++i)
                std::fprintf(f, "%d %s\n", i, "a line of the new file");
            int closed = std::fclose(f);
            std::fprintf(stderr, "fclose %d: %s\n", closed, std::strerror(errno));
            std::_Exit(closed == EOF && errno == EFBIG ? 0 : 1);
        },
        testing::ExitedWithCode(0), "fclose -1: File too large");
    EXPECT_EQ(read_file(file), old);
    EXPECT_EQ(mode_of(file), 0640u);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"menu.dat"});
}

TEST_F(TextFileTest, DosPathsAreTranslated)
{
    test_support::FreshRuntime fresh;
    platform::Settings s;
    // Drive roots count from A as 0, so index 3 is D. The two opens below reach the same file
    // through either case of the letter and either slash.
    s.drive_roots[3] = dir.path();
    platform::runtime().reset(s);
    std::FILE* f = dos::fopen("D:\\MENU.DAT", "wt+");
    ASSERT_NE(f, nullptr);
    std::fputs("x\n", f);
    ASSERT_EQ(std::fclose(f), 0);
    EXPECT_EQ(read_file(dir / "MENU.DAT"), "x\r\n");
    f = dos::fopen("d:/MENU.DAT", "rt+");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(read_all(f), "x\n");
    std::fclose(f);
}

}  // namespace
