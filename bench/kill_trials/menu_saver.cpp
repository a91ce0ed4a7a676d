// The data file's writer for bench/save_kill_trials.sh: saves two menus in
// turn until it is killed, and tells which of the two a file reads as.
//   menu_saver save FILE    saves menu A, then B, then A ... for ever
//   menu_saver check FILE   prints "A", "B" or "neither", and exits 0, 0 or 1
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "files/files.h"
#include "shell/menu.h"
#include "tests/support/menu_round_trip.h"

namespace {

// A: the default menu, 285 bytes. B: every field at its longest, about
// 2.5 KB, so that saves in turn both grow and shrink the file.
void set_menu(char which)
{
    for (int i = 0; i < 30; ++i) {
        BOXTYPE& b = BOXES[i];
        std::strcpy(b.WAIT, which == 'A' ? "n" : "y");
        std::strcpy(b.PARAMETER, "n");
        std::snprintf(b.TEXT, sizeof b.TEXT, "%s", which == 'A' ? "" : "Label9chr");
        std::snprintf(b.PATH, sizeof b.PATH, "%s", which == 'A' ? "" : std::string(51, 'P').c_str());
        std::snprintf(b.CMND, sizeof b.CMND, "%s", which == 'A' ? "" : "command 14 chr");
    }
    if (which == 'A') {
        std::strcpy(BOXES[29].TEXT, "DOS");
        std::strcpy(BOXES[29].PATH, "Menu");
    }
    COLORBG = which == 'A' ? 7 : 0;
    COLORFL = which == 'A' ? 1 : 15;
    COLORFG = which == 'A' ? 15 : 14;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "save") != 0 && std::strcmp(argv[1], "check") != 0)) {
        std::fprintf(stderr, "usage: menu_saver save|check FILE\n");
        return 2;
    }
    std::snprintf(DATFILE, sizeof DATFILE, "%s", argv[2]);
    if (std::strcmp(argv[1], "save") == 0)
        for (char which = 'A';; which = which == 'A' ? 'B' : 'A') {
            set_menu(which);
            PUTDATA();
        }
    // A missing file would be replaced by the default menu: it is neither.
    if (::access(DATFILE, F_OK) != 0) {
        std::puts("neither");
        return 1;
    }
    GETDATA();
    test_support::Menu read = test_support::Menu::current();
    for (char which : {'A', 'B'}) {
        set_menu(which);
        if (test_support::Menu::current().difference(read).empty()) {
            std::printf("%c\n", which);
            return 0;
        }
    }
    std::puts("neither");
    return 1;
}
