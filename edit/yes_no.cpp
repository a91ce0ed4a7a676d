// The y/n field editor of the entry edit form.
#include "edit/edit.h"
#include "platform/dos/dos.h"

// y or Y stores "y", n or N stores "n"; every other key but Enter, Ctrl-C
// (taken as Enter), Up, Down and F10 sounds the tone. After each key that
// does not end it, the field is ended after its first byte and redrawn.
int EDIT_LOGIC(char* ANSWER)
{
    int KEY;

    CURSR = 0;
    INSERT = 0;
    for (;;) {
        KEY = GETKEY();
        if (KEY == 0) {
            KEY = getch();
            if (KEY == 72)
                return 72;
            if (KEY == 80)
                return 13;
            if (KEY == 68)
                return 0;
            BEEP();
        } else if (KEY == 'y' || KEY == 'Y') {
            ANSWER[0] = 'y';
        } else if (KEY == 'n' || KEY == 'N') {
            ANSWER[0] = 'n';
        } else if (KEY == 13 || KEY == 3) {
            return 13;
        } else {
            BEEP();
        }
        ANSWER[1] = 0;
        UPDATEBOX(ITEM, ANSWER, 2);
    }
}
