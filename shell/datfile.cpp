// The data file's location, from MENU or from the program's own path.
#include "shell/datfile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos/dos.h"
#include "shell/menu.h"

static const char DATNAME[] = "menu.dat";

static bool IS_SEPARATOR(char C)
{
    return C == '\\' || C == '/';
}

// The index of the nearest separator at or before FROM, or -1.
static int SEPARATOR_BEFORE(const char* STRG, int FROM)
{
    while (FROM >= 0 && !IS_SEPARATOR(STRG[FROM]))
        FROM--;
    return FROM;
}

// True when a prefix of LEN characters leaves room for the file name in
// DATFILE; otherwise says so and leaves DATFILE empty, so that the data file
// is looked for in the current directory.
static bool ROOM_FOR_NAME(size_t LEN, const char* WHAT)
{
    if (LEN + strlen(DATNAME) < sizeof DATFILE)
        return true;
    fprintf(stderr, "menu: %s is too long for the data file path; using %s in the current directory\n",
            WHAT, DATNAME);
    DATFILE[0] = 0;
    return false;
}

// A MENU that does not fit is a setting that cannot be used: status 2, as
// for any other setting, before anything is made.
[[noreturn]] static void MENU_TOO_LONG()
{
    fprintf(stderr, "menu: MENU is too long: the data file's full path must be shorter than %d characters; "
            "set MENU to a shorter directory\n", (int)sizeof DATFILE);
    exit(2);
}

// DATFILE = the directory part of the program's path, separator included.
// The first '.' from index 1 on decides: the cut comes after the nearest
// separator in front of it. A path without such a dot, or without a
// separator in front of it, is cut after its last separator; a path without
// any separator leaves DATFILE empty.
static void PROGRAM_DIRECTORY(const char* PROG)
{
    int LEN, DOT, SEP;

    if (!ROOM_FOR_NAME(strlen(PROG), "the program's path"))
        return;
    strcpy(DATFILE, PROG);
    LEN = (int)strlen(DATFILE);
    DOT = 1;
    while (DOT < LEN && DATFILE[DOT] != '.')
        DOT++;
    SEP = DOT < LEN ? SEPARATOR_BEFORE(DATFILE, DOT) : -1;
    if (SEP < 0)
        SEP = SEPARATOR_BEFORE(DATFILE, LEN - 1);
    DATFILE[SEP + 1] = 0;
}

// MENU is used unchanged as the prefix: a directory needs its trailing
// separator, and an empty value means the current directory. The path is
// then made full against the directory the program started in, since the
// launcher changes directory before every command.
void SET_DATFILE(const char* MENU_VALUE, const char* PROG)
{
    if (MENU_VALUE != nullptr) {
        if (strlen(MENU_VALUE) + strlen(DATNAME) >= sizeof DATFILE)
            MENU_TOO_LONG();
        strcpy(DATFILE, MENU_VALUE);
    } else {
        PROGRAM_DIRECTORY(PROG);
    }
    strcat(DATFILE, DATNAME);
    if (dos::_fullpath(DATFILE, DATFILE, sizeof DATFILE) == NULL && MENU_VALUE != nullptr)
        MENU_TOO_LONG();
}
