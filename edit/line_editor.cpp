// The line editor of the entry edit form's text fields.
#include "edit/edit.h"
#include "edit/line_keys.h"
#include "platform/dos/dos.h"
#include "platform/dos/graphics.h"

// Whether KEY would put a blank first in the label: a blank typed at its
// start, or the first character deleted before a blank. The data file's
// reader drops a label's leading blanks, so such a label would not read
// back as saved; like the comma, it is refused.
static int BLANK_FIRST(const char* STRG, int KEY)
{
    if (KEY == ' ')
        return CURSR == 0;
    return KEY == 8 && CURSR == 1 && STRG[1] == ' ';
}

// Starts in overtype at position 0. The cursor is shown only while a key is
// awaited; the value is redrawn only when the text was edited.
int EDIT_LINE(char* STRG, int LEN)
{
    int KEY, SCAN;

    CURSR = 0;
    INSERT = 0;
    for (;;) {
        KEY = GETKEY();
        if (KEY == 0) {
            SCAN = getch();
            if (SCAN == 68) {
                setwritemode(0);
                return 0;
            }
            if (SCAN == 72)
                return 72;
            if (SCAN == 80)
                KEY = 13;
            else
                KEY = EXTENDED_KEY(STRG, LEN, SCAN);
        }
        if (KEY == 13)
            return 13;
        if (ITEM == 0 && BLANK_FIRST(STRG, KEY)) {
            BEEP();
            continue;
        }
        if (TEXT_KEY(STRG, LEN, KEY) != 0)
            UPDATEBOX(ITEM, STRG, LEN);
    }
}
