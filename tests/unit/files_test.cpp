// The menu data file: reading, writing and the default menu.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "data_file_fixture.h"
#include "dos_fixture.h"

namespace {

using namespace data_file_test;

// The 285 bytes are 8 for the colour line "7 1 15", 29 times 9 for the blank entries and 16 for
// the last one, "n n DOS,Menu,,", with CR and LF counted in each line.
TEST_F(DataFileTest, TheDefaultFileIsExactly285Bytes)
{
    INITFILE();
    EXPECT_EQ(read_file(file), default_file());
    EXPECT_EQ(read_file(file).size(), 285u);
}

// A file that holds nothing is taken as one that is not there.
TEST_F(DataFileTest, AMissingOrEmptyFileIsReportedAndReplacedByTheDefaultMenu)
{
    // The first pass leaves the default file on disk, so the unlink comes before each case is set
    // up. The junk put in the table shows that the defaults come from the read and are not values
    // left over.
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty" : "missing");
        ::unlink(file.c_str());
        if (empty)
            write_file(file, "");
        fill_with_junk();
        Output o = get_data();
        EXPECT_EQ(o.err, empty ? "read data error:: " + file + " is empty\n"
                               : "read data error:: No such file or directory\n");
        EXPECT_EQ(o.out, "writing new data file\n\n");
        EXPECT_EQ(read_file(file), default_file());
        for (int i = 0; i < 30; ++i)
            expect_default_entry(i);
        expect_colours(7, 1, 15);
    }
}

TEST_F(DataFileTest, ReadingTheDefaultFileAndWritingItAgainGivesTheSameBytes)
{
    write_file(file, default_file());
    fill_with_junk();
    Output o = get_data();
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "");
    for (int i = 0; i < 30; ++i)
        expect_default_entry(i);
    PUTDATA();
    EXPECT_EQ(read_file(file), default_file());
}

TEST_F(DataFileTest, AFullMenuSurvivesAReadAndAWrite)
{
    const std::string path_51 = "C:\\" + std::string(48, 'A');
    std::string f = file_with("0 15 14", {
                                              "y n Editor,C:\\TOOLS\\ED,ed menu.dat,",
                                              "n y  ,D:\\,,",
                                              "y y Lbl 9 ch, \\lead,  two blank,",
                                              "n n ,,,",
                                              "n n 9 chars 9," + path_51 + ",cmnd-14-chars!,",
                                          });
    f.replace(f.rfind("n n DOS,Menu,,"), 14, "n n Exit,My  menu title ,,");
    write_file(file, f);
    fill_with_junk();
    get_data();
    expect_colours(0, 15, 14);
    expect_entry(0, "y", "n", "Editor", "C:\\TOOLS\\ED", "ed menu.dat");
    expect_entry(1, "n", "y", "", "D:\\", "");
    expect_entry(2, "y", "y", "Lbl 9 ch", " \\lead", "  two blank");
    expect_entry(4, "n", "n", "9 chars 9", path_51.c_str(), "cmnd-14-chars!");
    expect_entry(29, "n", "n", "Exit", "My  menu title ", "");
    PUTDATA();
    // Only the blank at the start of entry 1's TEXT is lost.
    std::string expected = f;
    expected.replace(expected.find("n y  ,"), 6, "n y ,");
    EXPECT_EQ(read_file(file), expected);
}

TEST_F(DataFileTest, LeadingBlanksOfTheLabelAreLostAndOfPathAndCommandKept)
{
    write_file(file, file_with("7 1 15", {"n n   Label,  C:\\DIR, cmd,"}));
    get_data();
    expect_entry(0, "n", "n", "Label", "  C:\\DIR", " cmd");
}

TEST_F(DataFileTest, CtrlZEndsTheFileAndTheEntriesAfterKeepTheDefaults)
{
    std::string f = file_with("7 1 15", {"y n One,C:\\ONE,one,", "y n Two,C:\\TWO,two,"});
    // The two entries given replace the first two default lines, so the first default line found
    // is that of entry 2. Ctrl-Z goes in front of it: the lines of entries 2 to 29 are still in
    // the file but are not read.
    std::size_t third = f.find(default_line);
    f.insert(third, "\x1a");
    write_file(file, f);
    fill_with_junk();
    Output o = get_data();
    expect_entry(0, "y", "n", "One", "C:\\ONE", "one");
    expect_entry(1, "y", "n", "Two", "C:\\TWO", "two");
    for (int i = 2; i < 30; ++i)
        expect_default_entry(i);
    std::string expected;
    // One message for each of the 28 entries without a line, on standard output.
    for (int i = 2; i < 30; ++i)
        expected += "file not large enough\n\n";
    EXPECT_EQ(o.out, expected);
}

TEST_F(DataFileTest, A32ndLineIsIgnoredAndGoneAfterTheNextWrite)
{
    // The colour line and 30 entries make 31 lines, so this one is the 32nd. A save writes from
    // the table, which has no place for it.
    write_file(file, default_file() + "y y Extra,C:\\,x,\r\n");
    get_data();
    for (int i = 0; i < 30; ++i)
        expect_default_entry(i);
    PUTDATA();
    EXPECT_EQ(read_file(file), default_file());
}

TEST_F(DataFileTest, AFieldShorterInTheFileThanInMemoryReadsAsTheFile)
{
    write_file(file, file_with("7 1 15", {"y n Ab,C:,x,"}));
    // Longer values already in the fields would show through a copy that left the old tail: "Ab"
    // put over "Longer" without its end mark would read as "Abnger".
    std::strcpy(BOXES[0].TEXT, "Longer");
    std::strcpy(BOXES[0].PATH, "C:\\A\\LONGER\\PATH");
    std::strcpy(BOXES[0].CMND, "longer cmd");
    get_data();
    expect_entry(0, "y", "n", "Ab", "C:", "x");
}

TEST_F(DataFileTest, ALongerValueIsCutToItsFieldAndTheItemsAfterStayInStep)
{
    const std::string long_text(20, 'T'), long_path(80, 'P'), long_cmnd(30, 'K');
    struct Case {
        const char* what;
        std::string line;
        std::string wait, parameter, text, path, cmnd;
    };
    const Case cases[] = {
        {"WAIT", "yes n Ab,C:\\,x,", "y", "n", "Ab", "C:\\", "x"},
        {"PARAMETER", "n nope Ab,C:\\,x,", "n", "n", "Ab", "C:\\", "x"},
        {"TEXT", "n n " + long_text + ",C:\\,x,", "n", "n", std::string(9, 'T'), "C:\\", "x"},
        {"PATH", "n n Ab," + long_path + ",x,", "n", "n", "Ab", std::string(51, 'P'), "x"},
        {"CMND", "n n Ab,C:\\," + long_cmnd + ",", "n", "n", "Ab", "C:\\", std::string(14, 'K')},
        {"every field", "yes nope " + long_text + "," + long_path + "," + long_cmnd + ",", "y",
         "n", std::string(9, 'T'), std::string(51, 'P'), std::string(14, 'K')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The entry after the long one shows that the cut-off rest is skipped: were it left to be
        // read, entry 1 would begin with it and not with Next.
        write_file(file, file_with("7 1 15", {c.line, "y y Next,D:\\NEXT,next,"}));
        fill_with_junk();
        Output o = get_data();
        // The cuts are told on standard error. Standard output would carry "file not large enough"
        // if the read had run out of lines.
        EXPECT_EQ(o.out, "");
        expect_sound_table();
        expect_entry(0, c.wait.c_str(), c.parameter.c_str(), c.text.c_str(), c.path.c_str(),
                     c.cmnd.c_str());
        expect_entry(1, "y", "y", "Next", "D:\\NEXT", "next");
        expect_default_entry(2);
        expect_default_entry(29);
    }
}

TEST_F(DataFileTest, AFileThatEndsInsideTheTableLeavesASoundTable)
{
    struct Case {
        const char* what;
        std::string bytes;
        int colour;                 // COLORBG read, or -1 for not read
        int last_read;              // the last entry that holds the file's values
        const char* text;           // ... its TEXT, PATH and CMND
        const char* path;
        const char* cmnd;
    };
    // A value broken off by the end of the file is kept as far as it goes, and the fields after it
    // are empty, not junk. In the line without commas TEXT takes the first 9 characters, "Label
    // C:\", and the rest of the line is dropped.
    const Case cases[] = {
        {"an empty file", "", -1, -1, "", "", ""},
        {"only the colours", "7 1 15\r\n", 7, -1, "", "", ""},
        {"only a flag", "7 1 15\r\ny", 7, 0, "", "", ""},
        {"inside TEXT", "7 1 15\r\ny y Lab", 7, 0, "Lab", "", ""},
        {"inside PATH", "7 1 15\r\ny y Lab,C:\\D", 7, 0, "Lab", "C:\\D", ""},
        {"inside CMND", "7 1 15\r\ny y Lab,C:\\D,cm", 7, 0, "Lab", "C:\\D", "cm"},
        {"a line without its commas", "7 1 15\r\ny y Label C:\\DIR cmd\r\n", 7, 0,
         "Label C:\\", "", ""},
        {"junk", "\x01\x02\xff,,,,\r\n\x7f", -1, 0, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(file, c.bytes);
        fill_with_junk();
        get_data();
        expect_sound_table();
        if (c.colour >= 0) {
            EXPECT_EQ(COLORBG, c.colour);
        }
        if (c.last_read >= 0) {
            EXPECT_STREQ(BOXES[c.last_read].TEXT, c.text);
            EXPECT_STREQ(BOXES[c.last_read].PATH, c.path);
            EXPECT_STREQ(BOXES[c.last_read].CMND, c.cmnd);
        }
        for (int i = c.last_read + 1; i < 30; ++i)
            expect_default_entry(i);
    }
}

TEST_F(DataFileTest, ALineWithACommaTooManySpoilsOnlyItsOwnEntry)
{
    // a, b and c fill TEXT, PATH and CMND; d has no field and is dropped with the rest of its
    // line, so entry 1 is read from its own line.
    write_file(file, file_with("7 1 15", {"y n a,b,c,d,", "n y Next,D:\\,next,"}));
    get_data();
    expect_entry(0, "y", "n", "a", "b", "c");
    expect_entry(1, "n", "y", "Next", "D:\\", "next");
    expect_default_entry(29);
}

TEST_F(DataFileTest, AReadOnlyFileIsReadAndKept)
{
    test_support::FreshRuntime fresh;  // the menu's edits are refused afterwards
    const std::string menu = file_with("0 15 14", {"y n Mail,C:\\MAIL,mail,"});
    write_file(file, menu);
    ::chmod(file.c_str(), 0444);
    Output o = get_data();
    EXPECT_EQ(o.out, "");
    // The refusal is already told by the read, before any save is tried.
    EXPECT_THAT(o.err, testing::HasSubstr("cannot be written (Permission denied)"));
    EXPECT_EQ(COLORBG, 0);
    expect_entry(0, "y", "n", "Mail", "C:\\MAIL", "mail");
    EXPECT_EQ(read_file(file), menu);
}

TEST_F(DataFileTest, AMissingDirectoryEndsTheProgramWithStatus74)
{
    std::snprintf(DATFILE, sizeof DATFILE, "%s", (dir / "none/menu.dat").c_str());
    // The directory does not exist, so both the read and the writing of the default menu fail.
    // EXPECT_EXIT runs the block in a child process and matches its standard error only; "writing
    // new data file" goes to standard output, hence the merged output.
    EXPECT_EXIT(
        {
            merge_output();
            GETDATA();
        },
        testing::ExitedWithCode(74),
        "^read data error:: No such file or directory\n"
        "writing new data file\n\n"
        "write data error:: No such file or directory\n$");
}

TEST_F(DataFileTest, AFailedWriteEndsTheProgramWithStatus74AndKeepsTheOldFile)
{
    write_file(file, default_file());
    get_data();
    std::strcpy(BOXES[0].TEXT, "Changed");
    // The size limit is set in the child process, so the later tests are not bound by it. The
    // changed menu needs 285 + 7 = 292 bytes and cannot fit in 100. The disk is shared with the
    // child, so the read below sees what the failed save left there.
    EXPECT_EXIT(
        {
            dos_test::limit_file_size(100);
            PUTDATA();
        },
        testing::ExitedWithCode(74), "^write data error:: File too large\n$");
    EXPECT_EQ(read_file(file), default_file());
}

}  // namespace
