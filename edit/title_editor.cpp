// The title editor, inside the title bar.
#include "colors/colors.h"
#include "edit/edit.h"
#include "edit/line_keys.h"
#include "platform/dos/dos.h"

// Starts in overtype at position 0 and redraws the title bar with its cursor
// after every key; Up and Down are refused, and a character stored at the
// last position sounds the tone. Enter and F10 end it without cursor.
int EDIT_TITLE(char* STRG)
{
    int KEY, SCAN, LEN = 50;

    CURSR = 0;
    INSERT = 0;
    DRAWTITLE(CURSR);
    for (;;) {
        KEY = getch();
        if (KEY == 0) {
            SCAN = getch();
            if (SCAN == 68) {
                DRAWTITLE(-1);
                return 0;
            }
            KEY = EXTENDED_KEY(STRG, LEN, SCAN);
        }
        if (KEY == 13) {
            DRAWTITLE(-1);
            return 0;
        }
        if (TEXT_KEY(STRG, LEN, KEY) == 2)
            BEEP();
        DRAWTITLE(CURSR);
    }
}
