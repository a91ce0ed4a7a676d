// The menu data file: the colour line, then one line per entry:
// "WAIT PARAMETER TEXT,PATH,CMND," with CR LF line ends.
#include "files/files.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos/dos.h"
#include "shell/menu.h"

// The line being read, counted from 1, for the reports of values cut to fit.
static int LINE;

// Every entry "n", "n" and empty texts; the exit cell "DOS" and the title "Menu".
static void DEFAULT_MENU()
{
    for (int I = 0; I < 30; I++) {
        strcpy(BOXES[I].WAIT, "n");
        strcpy(BOXES[I].PARAMETER, "n");
        BOXES[I].TEXT[0] = '\0';
        BOXES[I].PATH[0] = '\0';
        BOXES[I].CMND[0] = '\0';
    }
    strcpy(BOXES[29].TEXT, "DOS");
    strcpy(BOXES[29].PATH, "Menu");
}

// Blanks: the white space inside a line, which "\n" ends.
static int IS_BLANK(int C)
{
    return C == ' ' || C == '\t' || C == '\v' || C == '\f';
}

// The blanks that follow; the character after them is left to be read.
static void SKIP_BLANKS(FILE* F)
{
    int C = fgetc(F);
    while (IS_BLANK(C))
        C = fgetc(F);
    ungetc(C, F);
}

// White space, line ends included: the blank lines before a line of the
// file are no line of it.
static void SKIP_BLANK_LINES(FILE* F)
{
    int C = fgetc(F);
    while (IS_BLANK(C) || C == '\n') {
        LINE += C == '\n';
        C = fgetc(F);
    }
    ungetc(C, F);
}

// The rest of the line, its line end included.
static void SKIP_LINE(FILE* F)
{
    int C = fgetc(F);
    while (C != '\n' && C != EOF)
        C = fgetc(F);
    LINE += C == '\n';
}

// A value that was longer than its field, so that the user learns it
// before a save writes the shorter value back.
static void CUT(const char* WHAT, int LONGEST, const char* KEPT)
{
    fprintf(stderr, "%s line %d: %s longer than %d character%s, cut to \"%s\"\n", DATFILE, LINE,
            WHAT, LONGEST, LONGEST == 1 ? "" : "s", KEPT);
}

// One number of the colour line after any blanks: a sign and decimal
// digits, as "%d" reads it. 0 when none is there, and the numbers after it
// are not read either. A number that does not fit an int is passed over:
// its colour stays the default menu's, as any colour that cannot be read.
static int READ_COLOR(FILE* F, int* COLOR)
{
    SKIP_BLANKS(F);
    int C = fgetc(F);
    int NEGATIVE = C == '-';
    if (C == '-' || C == '+')
        C = fgetc(F);
    if (!isdigit(C)) {
        ungetc(C, F);
        return 0;
    }
    long long VALUE = 0;
    while (isdigit(C)) {
        if (VALUE <= INT_MAX + 1LL)
            VALUE = VALUE * 10 + (C - '0');
        C = fgetc(F);
    }
    ungetc(C, F);
    if (NEGATIVE)
        VALUE = -VALUE;
    if (INT_MIN <= VALUE && VALUE <= INT_MAX)
        *COLOR = (int)VALUE;
    return 1;
}

// A flag: the first character of the next token of non-blanks on the line,
// the rest of the token skipped. A flag that the line ends before, or that
// reads empty (a NUL), is held as "n", so that a save writes a token for it.
static void READ_FLAG(FILE* F, char* FLAG, const char* WHAT)
{
    SKIP_BLANKS(F);
    strcpy(FLAG, "n");
    long LEN = 0;
    int C = fgetc(F);
    while (C != EOF && C != '\n' && !IS_BLANK(C)) {
        if (LEN++ == 0 && C != '\0')
            FLAG[0] = (char)C;
        C = fgetc(F);
    }
    ungetc(C, F);
    if (LEN > 1)
        CUT(WHAT, 1, FLAG);
}

// Every character up to the next comma or the end of the line, cut to fit
// the field's SIZE bytes with the terminator. The comma is read; the line
// end is left, so that the fields after it read empty.
static void READ_FIELD(FILE* F, char* FIELD, int SIZE, const char* WHAT)
{
    long LEN = 0;
    int C = fgetc(F);
    while (C != EOF && C != '\n' && C != ',') {
        if (LEN < SIZE - 1)
            FIELD[LEN] = (char)C;
        LEN++;
        C = fgetc(F);
    }
    if (C != ',')
        ungetc(C, F);
    FIELD[LEN < SIZE - 1 ? LEN : SIZE - 1] = '\0';
    if (LEN > SIZE - 1)
        CUT(WHAT, SIZE - 1, FIELD);
}

// The data file cannot be written: the old one, if any, stays as it was.
// Status 74, an input/output error, so that whatever started the program
// can tell it from a normal end.
[[noreturn]] static void WRITE_ERROR()
{
    perror("write data error:");
    delay(1000);
    exit(74);
}

// The colours of the default menu: light grey, blue and white.
static void DEFAULT_COLORS()
{
    COLORBG = 7;
    COLORFL = 1;
    COLORFG = 15;
}

// The default menu in place of a file that is not there, or holds nothing.
// Kiosk use never writes the file: there it is shown from memory.
static void NEW_MENU()
{
    if (kiosk_use()) {
        puts("showing the default menu, not written in kiosk use");
        DEFAULT_MENU();
        DEFAULT_COLORS();
        return;
    }
    puts("writing new data file\n");
    INITFILE();
}

// The data file cannot be read. Only a file that is not there is replaced
// by the default menu; any other (one that may be written but not read, a
// directory, a FIFO, a read that failed half way) is kept, and the save of
// the default menu fails as it does for a read-only file. In kiosk use it
// ends the program as outside kiosk use, without a save.
static void READ_ERROR()
{
    int ERR = errno;
    perror("read data error:");
    if (ERR != ENOENT) {
        if (kiosk_use()) {
            delay(1000);
            exit(74);
        }
        puts("writing new data file\n");
        errno = ERR;
        WRITE_ERROR();
    }
    NEW_MENU();
}

// One entry a line, and no item reads past its line's end, so that a line
// edited by hand spoils at most its own entry, and what is read is saved
// so that it reads back the same. Blank lines before the colour line and
// before an entry are skipped. Lines after line 31 are never read.
void GETDATA()
{
    FILE* F = dos::fopen(DATFILE, "rt+");
    if (F == NULL) {
        READ_ERROR();
        return;
    }
    // A file that holds nothing is taken as one that is not there.
    int C = fgetc(F);
    if (C == EOF && !ferror(F)) {
        fclose(F);
        fprintf(stderr, "read data error:: %s is empty\n", DATFILE);
        NEW_MENU();
        return;
    }
    ungetc(C, F);
    LINE = 1;
    // Colours that cannot be read are the default menu's.
    DEFAULT_COLORS();
    SKIP_BLANK_LINES(F);
    if (READ_COLOR(F, &COLORBG) && READ_COLOR(F, &COLORFL))
        READ_COLOR(F, &COLORFG);
    SKIP_LINE(F);
    // Entries that the file ends before keep the default menu's values.
    DEFAULT_MENU();
    for (int I = 0; I < 30; I++) {
        SKIP_BLANK_LINES(F);
        C = fgetc(F);
        // A read that fails is no short file: the close reports it.
        if (C == EOF && ferror(F))
            break;
        if (C == EOF) {
            puts("file not large enough\n");
            continue;
        }
        ungetc(C, F);
        READ_FLAG(F, BOXES[I].WAIT, "wait flag");
        READ_FLAG(F, BOXES[I].PARAMETER, "parameter flag");
        SKIP_BLANKS(F);
        READ_FIELD(F, BOXES[I].TEXT, sizeof BOXES[I].TEXT, "label");
        READ_FIELD(F, BOXES[I].PATH, sizeof BOXES[I].PATH, I == 29 ? "title" : "directory");
        READ_FIELD(F, BOXES[I].CMND, sizeof BOXES[I].CMND, "command");
        SKIP_LINE(F);
    }
    if (fclose(F) == EOF)
        READ_ERROR();
}

void PUTDATA()
{
    FILE* F = dos::fopen(DATFILE, "wt+");
    if (F == NULL)
        WRITE_ERROR();
    int OK = fprintf(F, "%d %d %d\n", COLORBG, COLORFL, COLORFG) >= 0;
    for (int I = 0; I < 30 && OK; I++)
        OK = fprintf(F, "%s %s %s,%s,%s,\n", BOXES[I].WAIT, BOXES[I].PARAMETER,
                     BOXES[I].TEXT, BOXES[I].PATH, BOXES[I].CMND) >= 0;
    if (fclose(F) == EOF || !OK)
        WRITE_ERROR();
}

void INITFILE()
{
    DEFAULT_MENU();
    DEFAULT_COLORS();
    PUTDATA();
}
