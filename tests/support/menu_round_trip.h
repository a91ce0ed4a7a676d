// The data file's round trip, checked by the unit tests and the fuzzer: a
// file read and saved reads back as the same menu, and the saved file
// reads back identically ever after.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "files/files.h"
#include "shell/menu.h"
#include "tests/support/scratch.h"

namespace test_support {

// The menu table and the colours, compared as the program sees them: each
// field up to its terminator.
struct Menu {
    BOXTYPE boxes[30];
    int colors[3];

    static Menu current()
    {
        Menu m{};
        std::memcpy(m.boxes, BOXES, sizeof BOXES);
        m.colors[0] = COLORBG;
        m.colors[1] = COLORFL;
        m.colors[2] = COLORFG;
        return m;
    }

    // The first difference from other, or "" when there is none.
    std::string difference(const Menu& other) const
    {
        for (int i = 0; i < 3; ++i)
            if (colors[i] != other.colors[i])
                return "colour " + std::to_string(i) + ": " + std::to_string(colors[i]) + " against " +
                       std::to_string(other.colors[i]);
        for (int i = 0; i < 30; ++i) {
            const BOXTYPE& a = boxes[i];
            const BOXTYPE& b = other.boxes[i];
            const char* fields[][2] = {{a.WAIT, b.WAIT},
                                       {a.PARAMETER, b.PARAMETER},
                                       {a.TEXT, b.TEXT},
                                       {a.PATH, b.PATH},
                                       {a.CMND, b.CMND}};
            for (auto& f : fields)
                if (std::strcmp(f[0], f[1]) != 0)
                    return "entry " + std::to_string(i) + ": \"" + f[0] + "\" against \"" + f[1] + "\"";
        }
        return "";
    }
};

// Every field holds its width in 'X', no terminator anywhere, and the
// colours are -1: a read must set all of it.
inline void fill_with_junk()
{
    std::memset(BOXES, 'X', sizeof BOXES);
    COLORBG = COLORFL = COLORFG = -1;
}

// What is wrong with the layout of a saved file, or "": 31 lines, each
// ended by CR LF, with no other CR or LF in them, and at most one page,
// so that a save in place lands whole.
inline std::string layout_fault(const std::string& saved)
{
    if (saved.size() > 4096)
        return "is longer than a page: " + std::to_string(saved.size()) + " bytes";
    int lines = 0;
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i] == '\r' && (i + 1 == saved.size() || saved[i + 1] != '\n'))
            return "has a CR without its LF at byte " + std::to_string(i);
        if (saved[i] == '\n' && (i == 0 || saved[i - 1] != '\r'))
            return "has an LF without its CR at byte " + std::to_string(i);
        lines += saved[i] == '\n';
    }
    if (lines != 31 || !saved.ends_with("\r\n"))
        return "has " + std::to_string(lines) + " line ends, not 31 lines";
    return "";
}

// The saved file (CR LF line ends, no blank lines) as other programs and
// users write the same menu: its name and bytes.
inline std::vector<std::pair<std::string, std::string>> other_forms(const std::string& saved)
{
    std::string cr_cr_lf, lf, cr, blank_lines = " \t\r\n";
    for (char c : saved) {
        if (c == '\r')
            continue;
        cr_cr_lf += c == '\n' ? "\r\r\n" : std::string(1, c);
        lf += c;
        cr += c == '\n' ? '\r' : c;
        blank_lines += c == '\n' ? "\n\r\n\t \r\n" : std::string(1, c);
    }
    return {{"CR CR LF", cr_cr_lf}, {"LF", lf}, {"CR", cr}, {"blank lines", blank_lines}};
}

// Reads these bytes from DATFILE (a file the caller may write), from the
// state of the program's first menu cycle, saves, reads the saved file
// again from junk and saves once more. "" when the second read gives the
// same menu as the first, the second save the same bytes as the first, no
// label starts with a blank (which the label editor never makes), and the
// saved file with other line ends or blank lines reads as the same menu;
// otherwise what went wrong. The reads' messages go where the caller's
// standard output and error go.
inline std::string round_trip_fault(const std::string& bytes)
{
    write_file(DATFILE, bytes);
    std::memset(BOXES, 0, sizeof BOXES);
    COLORBG = COLORFL = COLORFG = 0;
    GETDATA();
    const Menu first = Menu::current();
    for (int i = 0; i < 30; ++i)
        if (first.boxes[i].TEXT[0] == ' ')
            return "entry " + std::to_string(i) + "'s label starts with a blank";
    PUTDATA();
    const std::string saved = read_file(DATFILE);
    if (std::string d = layout_fault(saved); !d.empty())
        return "the saved file " + d;
    fill_with_junk();
    GETDATA();
    if (std::string d = Menu::current().difference(first); !d.empty())
        return "the saved file reads as another menu: " + d;
    PUTDATA();
    if (read_file(DATFILE) != saved)
        return "a second save wrote other bytes";
    for (const auto& [name, form] : other_forms(saved)) {
        write_file(DATFILE, form);
        fill_with_junk();
        GETDATA();
        if (std::string d = Menu::current().difference(first); !d.empty())
            return "the saved file with " + name + " reads as another menu: " + d;
    }
    return "";
}

}  // namespace test_support
