// What is read is what is saved: each entry from its own line, the files
// that other programs write (LF alone, CR alone, CRs doubled, blank lines,
// a byte-order mark, a flag left out, a NUL, numbers too large), values
// cut to their fields and said so, and a read that stops after line 31 and
// reports a failure instead of a short file.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "data_file_fixture.h"

namespace {

using namespace data_file_test;
namespace fs = std::filesystem;

const fs::path corpus = fs::path(MENU_SOURCE_DIR) / "tests/fuzz/corpus";

std::vector<std::string> corpus_names()
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(corpus))
        names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string corpus_file(const std::string& name)
{
    return read_file(corpus / (name + ".dat"));
}

class CorpusTest : public DataFileTest, public testing::WithParamInterface<std::string> {};

TEST_P(CorpusTest, ReadSavedAndReadAgainGivesTheSameMenuAndBytes)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    std::string fault = test_support::round_trip_fault(corpus_file(GetParam()));
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(fault, "");
    expect_sound_table();
}

std::string file_name(const testing::TestParamInfo<std::string>& test)
{
    return test.param;
}

INSTANTIATE_TEST_SUITE_P(Files, CorpusTest, testing::ValuesIn(corpus_names()), file_name);

// A file as another program may have written it reads as the sound file
// beside it, and a save writes that sound file; what is cut is said on
// standard error, once, by line and field.
struct Misread {
    const char* name;  // in the corpus
    std::string reads_as;
    std::vector<std::string> reports;  // after "DATFILE line "
};

const std::string some_entries[] = {"y n Files,/,ls -l $HOME,", "y n Disk,/,df -h,",
                                    "n y Editor,C:\\TOOLS,ed menu.dat,"};

std::string with_some(const std::string& colours)
{
    std::string f = file_with(colours, {some_entries[0], some_entries[1], some_entries[2], "n n ,,,",
                                        "n n ,,,", "n n ,,,", "y n Two words, /lead,  two blank,"});
    f.replace(f.rfind("n n DOS,Menu,,"), 14, "n n Exit,My  menu title ,,");
    return f;
}

TEST_F(DataFileTest, FilesOfOtherProgramsReadAsTheirSoundForm)
{
    const std::string path_51(51, 'P');
    std::string long_title;
    for (int i = 0; i < 12; ++i)
        long_title += "Title ";
    std::string long_values = file_with("7 1 15", {"y n TTTTTTTTT," + path_51 + "," + std::string(14, 'K') + ",",
                                                   "y n Next,D:\\NEXT,next,"});
    long_values.replace(long_values.rfind("n n DOS,Menu,,"), 14,
                        "n n LLLLLLLLL," + long_title.substr(0, 51) + ",,");
    const Misread cases[] = {
        {"nul_flag", file_with("7 1 15", {"y n Files,/,ls,", "n n Two,/tmp,pwd,", "y n Three,/,date,"}), {}},
        {"missing_flag", file_with("7 1 15", {"y F -l,,,", "y n Disk,/,df -h,"}),
         {"2: parameter flag longer than 1 character, cut to \"F\""}},
        // Line ends: every CR is dropped, and only in a file without any LF
        // does a CR end a line.
        {"lf_only", with_some("3 4 5"), {}},
        {"cr_only", with_some("3 4 5"), {}},
        {"cr_cr_lf", with_some("3 4 5"), {}},
        {"cr_cr_cr_lf", with_some("3 4 5"), {}},
        {"cr_cr_lf_without_a_final_line_end", with_some("3 4 5"), {}},
        {"mixed_line_ends", with_some("3 4 5"), {}},
        // Blank lines and lines of blanks and tabs, before the colour line
        // and between entries, are no lines of the menu.
        {"blank_only_lines", with_some("3 4 5"), {}},
        {"blank_lines", file_with("7 1 15", {"y n Files,/,ls,"}), {}},
        {"bom", with_some("0 15 14"), {}},
        {"colours_beyond_int", with_some("7 1 2147483647"), {}},
        {"colours_at_int_limits", with_some("-2147483648 5 7"), {}},
        // Colours that cannot be read are the default menu's.
        {"colours_unreadable", with_some("7 1 15"), {}},
        {"colours_short", with_some("12 1 15"), {}},
        {"long_values", long_values,
         {"2: wait flag longer than 1 character, cut to \"y\"",
          "2: parameter flag longer than 1 character, cut to \"n\"",
          "2: label longer than 9 characters, cut to \"TTTTTTTTT\"",
          "2: directory longer than 51 characters, cut to \"" + path_51 + "\"",
          "2: command longer than 14 characters, cut to \"KKKKKKKKKKKKKK\"",
          "31: label longer than 9 characters, cut to \"LLLLLLLLL\"",
          "31: title longer than 51 characters, cut to \"" + long_title.substr(0, 51) + "\""}},
        {"values_at_their_width", corpus_file("values_at_their_width"), {}},
        {"no_commas", file_with("7 1 15", {"y y Label C:\\,,,", "y y Label,,,", "n n Two,C:\\TWO,two,"}),
         {"2: label longer than 9 characters, cut to \"Label C:\\\""}},
        {"comma_too_many", file_with("7 1 15", {"y n a,b,c,", "n y Next,D:\\,next,"}), {}},
        {"tabs_and_blanks", file_with("7 1 15", {"y n Tab,/,ls,", "n y Spaced,  /x, cmd ,"}), {}},
        {"extra_lines", with_some("7 1 15"), {}},
        // A save in place killed between its write and its cut.
        {"new_menu_over_old_tail", with_some("7 1 15"), {}},
    };
    for (const Misread& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(file, c.reads_as);
        std::memset(BOXES, 0, sizeof BOXES);
        COLORBG = COLORFL = COLORFG = 0;
        Output sound = get_data();
        EXPECT_EQ(sound.err, "") << "the sound form reads without a report";
        test_support::Menu expected = test_support::Menu::current();

        write_file(file, corpus_file(c.name));
        std::memset(BOXES, 0, sizeof BOXES);
        COLORBG = COLORFL = COLORFG = 0;
        Output o = get_data();
        EXPECT_EQ(test_support::Menu::current().difference(expected), "");
        std::string reports;
        for (const std::string& r : c.reports)
            reports += file + " line " + r + "\n";
        EXPECT_EQ(o.err, reports);
        PUTDATA();
        EXPECT_EQ(read_file(file), c.reads_as) << "a save writes the sound form";
    }
}

// Lines 2 to 31 each hold an entry's largest values, and the colours are
// the longest numbers: the largest file a save writes fits in one page.
TEST_F(DataFileTest, TheLargestFileASaveWritesIs2527Bytes)
{
    for (BOXTYPE& b : BOXES) {
        std::strcpy(b.WAIT, "y");
        std::strcpy(b.PARAMETER, "y");
        std::snprintf(b.TEXT, sizeof b.TEXT, "%s", std::string(80, 't').c_str());
        std::snprintf(b.PATH, sizeof b.PATH, "%s", std::string(80, 'p').c_str());
        std::snprintf(b.CMND, sizeof b.CMND, "%s", std::string(80, 'c').c_str());
    }
    COLORBG = COLORFL = COLORFG = INT_MIN;
    PUTDATA();
    std::string saved = read_file(file);
    EXPECT_EQ(saved.size(), 2527u);
    EXPECT_EQ(test_support::layout_fault(saved), "");
}

// The bytes this process has read from files so far.
long bytes_read()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}

TEST_F(DataFileTest, AReadStopsAfterLine31)
{
    write_file(file, default_file());
    ASSERT_EQ(::truncate(file.c_str(), 100 << 20), 0) << "100 MB of NUL bytes after the menu";
    long before = bytes_read();
    ASSERT_GE(before, 0) << "/proc/self/io";
    Output o = get_data();
    EXPECT_LT(bytes_read() - before, 64 << 10);
    EXPECT_EQ(o.out, "");
    for (int i = 0; i < 30; ++i)
        expect_default_entry(i);
}

// A read that fails half way is no short file: the file is kept and the
// program ends as for a file that cannot be written.
TEST_F(DataFileTest, AReadThatFailsKeepsTheFileAndEndsWithStatus74)
{
    // Reading this process's memory from address 0 fails.
    std::snprintf(DATFILE, sizeof DATFILE, "%s", "/proc/self/mem");
    EXPECT_EXIT(
        {
            merge_output();
            GETDATA();
        },
        testing::ExitedWithCode(74),
        "^read data error:: Input/output error\n"
        "writing new data file\n\n"
        "write data error:: Input/output error\n$");
}

}  // namespace
