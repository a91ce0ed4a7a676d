// Shared set-up of the data file's tests: DATFILE in a scratch directory,
// the table and colours put back afterwards, files built from entry lines,
// and checks of what a read left in the table.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "files/files.h"
#include "shell/menu.h"
#include "tests/support/menu_round_trip.h"
#include "tests/support/scratch.h"

namespace data_file_test {

using test_support::fill_with_junk;
using test_support::read_file;
using test_support::ScratchDir;
using test_support::write_file;

inline const std::string default_line = "n n ,,,\r\n";

inline std::string default_file()
{
    std::string f = "7 1 15\r\n";
    for (int i = 0; i < 29; ++i)
        f += default_line;
    return f + "n n DOS,Menu,,\r\n";
}

// Entries 0..n-1 given, then default entry lines up to entry 29.
inline std::string file_with(const std::string& colours, const std::vector<std::string>& lines)
{
    std::string f = colours + "\r\n";
    for (const auto& l : lines)
        f += l + "\r\n";
    for (std::size_t i = lines.size(); i < 29; ++i)
        f += default_line;
    if (lines.size() < 30)
        f += "n n DOS,Menu,,\r\n";
    return f;
}

inline void expect_entry(int i, const char* wait, const char* parameter, const char* text,
                         const char* path, const char* cmnd)
{
    SCOPED_TRACE("entry " + std::to_string(i));
    EXPECT_STREQ(BOXES[i].WAIT, wait);
    EXPECT_STREQ(BOXES[i].PARAMETER, parameter);
    EXPECT_STREQ(BOXES[i].TEXT, text);
    EXPECT_STREQ(BOXES[i].PATH, path);
    EXPECT_STREQ(BOXES[i].CMND, cmnd);
}

inline void expect_colours(int bg, int fl, int fg)
{
    EXPECT_EQ(COLORBG, bg);
    EXPECT_EQ(COLORFL, fl);
    EXPECT_EQ(COLORFG, fg);
}

inline void expect_default_entry(int i)
{
    if (i == 29)
        expect_entry(i, "n", "n", "DOS", "Menu", "");
    else
        expect_entry(i, "n", "n", "", "", "");
}

// Every string of the table ends within its field.
inline void expect_sound_table()
{
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        const BOXTYPE& b = BOXES[i];
        EXPECT_NE(std::memchr(b.WAIT, 0, sizeof b.WAIT), nullptr);
        EXPECT_NE(std::memchr(b.PARAMETER, 0, sizeof b.PARAMETER), nullptr);
        EXPECT_NE(std::memchr(b.TEXT, 0, sizeof b.TEXT), nullptr);
        EXPECT_NE(std::memchr(b.PATH, 0, sizeof b.PATH), nullptr);
        EXPECT_NE(std::memchr(b.CMND, 0, sizeof b.CMND), nullptr);
    }
}

// DATFILE in a scratch directory; the table, the colours and DATFILE that
// the test found are put back afterwards.
class DataFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::memcpy(saved_boxes_, BOXES, sizeof BOXES);
        std::memcpy(saved_datfile_, DATFILE, sizeof DATFILE);
        saved_colours_[0] = COLORBG;
        saved_colours_[1] = COLORFL;
        saved_colours_[2] = COLORFG;
        std::snprintf(DATFILE, sizeof DATFILE, "%s", file.c_str());
    }
    void TearDown() override
    {
        std::memcpy(BOXES, saved_boxes_, sizeof BOXES);
        std::memcpy(DATFILE, saved_datfile_, sizeof DATFILE);
        COLORBG = saved_colours_[0];
        COLORFL = saved_colours_[1];
        COLORFG = saved_colours_[2];
    }

    // GETDATA with its standard output and error.
    struct Output {
        std::string out, err;
    };
    static Output get_data()
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        GETDATA();
        Output o;
        o.out = testing::internal::GetCapturedStdout();
        o.err = testing::internal::GetCapturedStderr();
        return o;
    }

    ScratchDir dir;
    std::string file = dir / "menu.dat";

private:
    BOXTYPE saved_boxes_[30];
    char saved_datfile_[sizeof DATFILE];
    int saved_colours_[3];
};

// The whole run of a death test's output, standard output and error in the order written.
inline void merge_output()
{
    ::dup2(2, 1);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
}

}  // namespace data_file_test
