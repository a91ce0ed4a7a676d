// Drives over host directories: path translation, chdir and setdisk.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "trace_fixture.h"
#include "platform/dos/dos.h"
#include "platform/dos/drives.h"
#include "platform/dos/runtime.h"
#include "tests/support/fresh_runtime.h"

namespace {

using test_support::current_directory;
using test_support::ScratchDir;

// Drive numbers count from A as 0. The tests check how a path with a drive letter maps to a host
// path, and how chdir and setdisk move the process. Each drive remembers a directory of its own,
// and the process follows that of the current drive: chdir on another drive only updates what is
// remembered, and setdisk later takes the process there. The fixture builds the directories,
// enters one and then resets the runtime with the drive roots, so each test starts on C in c/work.
constexpr int C = 2, D = 3, E = 4, Q = 16;

// Drive C rooted at <scratch>/c with the process in <scratch>/c/work, drive D
// at <scratch>/d, drive E at a root that does not exist; no other drives.
class DrivesTest : public testing::Test {
protected:
    // The process must be in c/work before use_roots runs, since the reset takes C's starting
    // directory from where the process is. d/file is a plain file, there for the chdir that must
    // fail with ENOTDIR.
    void SetUp() override
    {
        for (const char* sub : {"c/work", "c/dir", "d/sub/deeper", "d/other"})
            std::filesystem::create_directories(dir / sub);
        test_support::write_file(dir / "d/file", "x");
        roots = {};
        roots[C] = dir / "c";
        roots[D] = dir / "d";
        roots[E] = dir / "missing";
        ASSERT_EQ(::chdir((dir / "c/work").c_str()), 0);
        use_roots();
    }

    // The drive table of `roots`, as start-up builds it.
    void use_roots()
    {
        // The reset also forgets the current drive and each drive's directory, so a test that
        // changes `roots` calls this before anything else.
        platform::Settings s;
        s.drive_roots = roots;
        platform::runtime().reset(s);
    }

    std::string at(const std::string& sub) const { return dir / sub; }

    ScratchDir dir;
    test_support::FreshRuntime fresh;  // after dir: the process leaves dir before it goes
    platform::DriveRoots roots;
};

TEST_F(DrivesTest, AtStartCIsCurrentInTheHostDirectoryAndOtherDrivesAtTheirRoots)
{
    EXPECT_EQ(platform::current_drive(), C);
    EXPECT_EQ(platform::drive_directory(C), at("c/work"));
    EXPECT_EQ(platform::drive_directory(D), at("d"));
    // Q is a valid letter without a root, while -1 and 26 lie outside A to Z; all give an empty
    // string.
    EXPECT_EQ(platform::drive_directory(Q), "");
    EXPECT_EQ(platform::drive_directory(-1), "");
    EXPECT_EQ(platform::drive_directory(26), "");
}

TEST_F(DrivesTest, TranslatesDosAndHostPaths)
{
    // On a drive, ".." is resolved and stops at the root, so D:\..\..\etc stays inside d. A path
    // without a drive letter only has its backslashes turned; "1:" is no drive and is treated that
    // way too. A letter without a root gives an empty path.
    struct Case {
        std::string path;
        std::string host;  // "@" stands for the scratch directory
    };
    const Case cases[] = {
        {R"(C:\dir\menu.dat)", "@/c/dir/menu.dat"},
        {"c:/dir/menu.dat", "@/c/dir/menu.dat"},
        {R"(C:\\dir//menu.dat\)", "@/c/dir/menu.dat"},
        {R"(c:\command.com)", "@/c/command.com"},
        {"C:menu.dat", "@/c/work/menu.dat"},
        {"C:", "@/c/work"},
        {R"(C:\)", "@/c"},
        {R"(d:\sub\..\other)", "@/d/other"},
        {R"(D:\sub\.\deeper)", "@/d/sub/deeper"},
        {R"(D:\..\..\etc)", "@/d/etc"},
        {"D:..", "@/d"},
        {"C:..", "@/c"},
        {R"(E:\x)", "@/missing/x"},
        {R"(Q:\x)", ""},
        {"q:", ""},
        {R"(\usr\bin)", "/usr/bin"},
        {"/usr/bin", "/usr/bin"},
        {R"(rel\menu.dat)", "rel/menu.dat"},
        {"menu.dat", "menu.dat"},
        {"", ""},
        {R"(1:\x)", "1:/x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string expected = c.host;
        if (expected.starts_with("@"))
            expected = dir.path().string() + expected.substr(1);
        EXPECT_EQ(platform::host_path(c.path), expected);
    }
}

TEST_F(DrivesTest, ARelativeRootIsTakenFromTheDirectoryAtStart)
{
    // Seen from c/work, "../../d/" is the scratch directory's d; the trailing slash must not show
    // up in the result.
    roots[D] = "../../d/";
    use_roots();
    EXPECT_EQ(platform::host_path(R"(D:\sub)"), at("d/sub"));
}

TEST_F(DrivesTest, ChdirOnAnotherDriveChangesOnlyThatDrivesDirectory)
{
    EXPECT_EQ(dos::chdir(R"(D:\sub)"), 0);
    EXPECT_EQ(platform::current_drive(), C);
    EXPECT_EQ(current_directory(), at("c/work"));
    EXPECT_EQ(platform::drive_directory(D), at("d/sub"));
    EXPECT_EQ(platform::drive_directory(C), at("c/work"));
    // Later relative paths on D start from there.
    EXPECT_EQ(platform::host_path("D:deeper"), at("d/sub/deeper"));
    // Relative to D's remembered d/sub, although the process itself is still in c/work.
    EXPECT_EQ(dos::chdir("d:deeper"), 0);
    EXPECT_EQ(platform::drive_directory(D), at("d/sub/deeper"));
}

TEST_F(DrivesTest, ChdirOnTheCurrentDriveMovesTheProcess)
{
    EXPECT_EQ(dos::chdir(R"(C:\dir)"), 0);
    EXPECT_EQ(current_directory(), at("c/dir"));
    EXPECT_EQ(platform::drive_directory(C), at("c/dir"));
}

TEST_F(DrivesTest, ChdirToAHostPathMovesTheCurrentDrive)
{
    EXPECT_EQ(dos::chdir(R"(..\dir)"), 0);
    EXPECT_EQ(current_directory(), at("c/dir"));
    EXPECT_EQ(platform::drive_directory(C), at("c/dir"));
    // A host path may leave the drive's root: C's directory becomes d/sub, while D, whose root
    // holds that directory, keeps its own.
    EXPECT_EQ(dos::chdir(at("d/sub").c_str()), 0);
    EXPECT_EQ(platform::drive_directory(C), at("d/sub"));
    EXPECT_EQ(platform::drive_directory(D), at("d"));
}

TEST_F(DrivesTest, ChdirToNoDirectoryFailsAndChangesNothing)
{
    struct Case {
        const char* path;
        int error;
    };
    // The rows cover a missing directory, a letter without a root, a drive whose root is missing
    // and a plain file. The whole state is checked after each row, so a failed chdir that moved
    // anything shows at once.
    const Case cases[] = {
        {R"(C:\nowhere)", ENOENT}, {R"(D:\sub\nowhere)", ENOENT}, {R"(Q:\)", ENOENT},
        {R"(E:\)", ENOENT},        {R"(D:\file)", ENOTDIR},       {"nowhere", ENOENT},
        {"", ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        errno = 0;
        EXPECT_EQ(dos::chdir(c.path), -1);
        EXPECT_EQ(errno, c.error);
        EXPECT_EQ(platform::current_drive(), C);
        EXPECT_EQ(current_directory(), at("c/work"));
        EXPECT_EQ(platform::drive_directory(C), at("c/work"));
        EXPECT_EQ(platform::drive_directory(D), at("d"));
    }
}

TEST_F(DrivesTest, SetdiskMakesTheDriveAndItsDirectoryCurrent)
{
    ASSERT_EQ(dos::chdir(R"(D:\sub)"), 0);
    // Takes the process to the directory that the chdir above only recorded for D.
    setdisk(D);
    EXPECT_EQ(platform::current_drive(), D);
    EXPECT_EQ(current_directory(), at("d/sub"));
    // Back on C, its own directory has been kept.
    setdisk(C);
    EXPECT_EQ(current_directory(), at("c/work"));
    // Now D is not current, a chdir on C moves the process.
    setdisk(D);
    EXPECT_EQ(dos::chdir(R"(C:\dir)"), 0);
    EXPECT_EQ(current_directory(), at("d/sub"));
    setdisk(C);
    EXPECT_EQ(current_directory(), at("c/dir"));
}

TEST_F(DrivesTest, SetdiskOfALetterThatIsNoDriveChangesNothing)
{
    // 0 and 25 are the letters A and Z, which have no root here; the others but Q are outside the
    // alphabet. The result is 26 even when the drive is refused.
    for (int drive : {Q, 0, 25, -1, 26, 1000}) {
        SCOPED_TRACE(drive);
        EXPECT_EQ(setdisk(drive), 26);
        EXPECT_EQ(platform::current_drive(), C);
        EXPECT_EQ(current_directory(), at("c/work"));
    }
}

TEST_F(DrivesTest, SetdiskOfADriveWhoseRootIsMissingLeavesTheProcessWhereItWas)
{
    // E has a root in the table, so it becomes current even though its directory cannot be
    // entered.
    setdisk(E);
    EXPECT_EQ(platform::current_drive(), E);
    EXPECT_EQ(current_directory(), at("c/work"));
}

TEST_F(DrivesTest, ChdirAndSetdiskAreTracedWithThePathAsGiven)
{
    trace_test::TraceCapture trace;
    dos::chdir(R"(d:\sub)");
    dos::chdir(R"(C:\nowhere)");
    setdisk(D);
    setdisk(Q);
    // Backslashes are doubled in the trace. A failed chdir is traced as such, but setdisk 16 reads
    // like any other although Q is no drive.
    EXPECT_EQ(trace.text(),
              "chdir \"d:\\\\sub\" ok\n"
              "chdir \"C:\\\\nowhere\" failed\n"
              "setdisk 3\n"
              "setdisk 16\n");
}

}  // namespace
