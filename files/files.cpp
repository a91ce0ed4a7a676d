// The menu data file: the colour line, then one line per entry:
// "WAIT PARAMETER TEXT,PATH,CMND," with CR LF line ends.
#include "files/files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos.h"
#include "shell/menu.h"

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

// One white-space delimited token cut to its one character, the rest of it
// skipped, so that a longer token leaves the items after it in step.
// -1 when the file ends before the token.
static int READ_FLAG(FILE* F, char* FLAG)
{
    int R = fscanf(F, "%1s", FLAG);
    fscanf(F, "%*[^ \t\n\v\f\r]");
    return R;
}

// Every character up to the next comma, cut to fit the field's SIZE bytes
// with the terminator, and the rest skipped. The end of the file ends the
// field too; a field that the file ends before keeps its value.
static void READ_FIELD(FILE* F, char* FIELD, int SIZE)
{
    int C = fgetc(F);
    if (C == EOF)
        return;
    int LEN = 0;
    while (C != EOF && C != ',') {
        if (LEN < SIZE - 1)
            FIELD[LEN++] = (char)C;
        C = fgetc(F);
    }
    FIELD[LEN] = '\0';
}

// The rest of the line, its line end included. After the last comma of a
// sound line only the line end is left; a line with a comma too many (the
// editors accept commas) then spoils only its own entry.
static void SKIP_LINE(FILE* F)
{
    int C = fgetc(F);
    while (C != '\n' && C != EOF)
        C = fgetc(F);
}

void GETDATA()
{
    FILE* F = dos::fopen(DATFILE, "rt+");
    if (F == NULL) {
        perror("read data error:");
        puts("writing new data file\n");
        INITFILE();
        return;
    }
    fscanf(F, "%d %d %d\n", &COLORBG, &COLORFL, &COLORFG);
    // Entries that the file ends before keep the default menu's values.
    DEFAULT_MENU();
    for (int I = 0; I < 30; I++) {
        int R = READ_FLAG(F, BOXES[I].WAIT);
        READ_FLAG(F, BOXES[I].PARAMETER);
        fscanf(F, " ");
        if (R == -1)
            puts("file not large enough\n");
        READ_FIELD(F, BOXES[I].TEXT, sizeof BOXES[I].TEXT);
        READ_FIELD(F, BOXES[I].PATH, sizeof BOXES[I].PATH);
        READ_FIELD(F, BOXES[I].CMND, sizeof BOXES[I].CMND);
        SKIP_LINE(F);
    }
    fclose(F);
}

// The data file cannot be written: the old one, if any, stays as it was.
[[noreturn]] static void WRITE_ERROR()
{
    perror("write data error:");
    delay(1000);
    exit(0);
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
    COLORBG = 7;
    COLORFL = 1;
    COLORFG = 15;
    PUTDATA();
}
