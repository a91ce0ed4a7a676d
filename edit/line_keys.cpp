// The editing rules of both line editors.
#include "edit/line_keys.h"

#include <cstdlib>
#include <cstring>

#include "edit/edit.h"
#include "platform/dos/graphics.h"

namespace {

// A character is stored unless it is the comma, which the data file cannot
// hold, or overtype at position LEN + 1 (reached by End on a text of
// LEN + 1 characters), where no byte is left for the terminator.
int ACCEPTS(int LEN, int KEY)
{
    return KEY >= 32 && KEY <= 122 && KEY != ',' && (INSERT != 0 || CURSR <= LEN);
}

// The character left of the cursor goes and the rest closes up, terminator
// included, but never past the field's end.
void DELETE_LEFT(char* STRG, int LEN)
{
    CURSR--;
    for (int I = CURSR; I <= LEN && STRG[I] != 0; I++)
        STRG[I] = STRG[I + 1];
}

void ERASE(char* STRG)
{
    INSERT = 0;
    CURSR = 0;
    for (int I = 0; STRG[I] != 0; I++)
        STRG[I] = 0;
}

// Insert mode moves the text from position LEN at most, and cuts it to
// LEN - 1 characters. Returns 0 when the cursor stays at LEN.
int STORE(char* STRG, int LEN, int C)
{
    if (INSERT != 0) {
        int L = (int)strlen(STRG);
        for (int I = L < LEN ? L : LEN; I >= CURSR; I--)
            STRG[I + 1] = STRG[I];
        STRG[CURSR] = (char)C;
        STRG[LEN - 1] = 0;
    } else {
        if (STRG[CURSR] == 0)
            STRG[CURSR + 1] = 0;
        STRG[CURSR] = (char)C;
    }
    if (CURSR < LEN) {
        CURSR++;
        return 1;
    }
    return 0;
}

}  // namespace

int EXTENDED_KEY(char* STRG, int LEN, int SCAN)
{
    switch (SCAN) {
    case 59:
        HELP();
        break;
    case 71:
        INSERT = 0;
        CURSR = 0;
        break;
    case 75:
        INSERT = 0;
        if (CURSR > 0)
            CURSR--;
        else
            BEEP();
        break;
    case 77:
        INSERT = 0;
        if (STRG[CURSR] != 0 && CURSR < LEN)
            CURSR++;
        else
            BEEP();
        break;
    case 79:
        INSERT = 0;
        CURSR = (int)strlen(STRG);
        break;
    case 82:
        INSERT = 1;
        break;
    case 83:
        return 8;
    default:
        BEEP();
        break;
    }
    return 0;
}

int TEXT_KEY(char* STRG, int LEN, int KEY)
{
    if (KEY == 3) {
        setwritemode(0);
        exit(1);  // nothing saved: the data file keeps what it held
    }
    if (KEY == 8) {
        if (CURSR == 0) {
            BEEP();
            return 0;
        }
        DELETE_LEFT(STRG, LEN);
        return 1;
    }
    if (KEY == 27) {
        ERASE(STRG);
        return 1;
    }
    if (ACCEPTS(LEN, KEY))
        return STORE(STRG, LEN, KEY) ? 1 : 2;
    if (KEY != 0)
        BEEP();
    return 0;
}
