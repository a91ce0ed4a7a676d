// The keyboard commands of the menu screen: Esc, Insert, F1 and F2.
#include <cstdlib>

#include "colors/colors.h"
#include "edit/edit.h"
#include "files/files.h"
#include "mouse/mouse.h"
#include "platform/dos/dos.h"
#include "shell/menu.h"

// Reads one key (called only when one is waiting) and acts on it, with the
// pointer hidden meanwhile. Insert works on what lies under the last reading.
void KBSERVICE()
{
    int CH, k;

    MS_HIDE();
    CH = getch();
    if (CH != 0) {
        if (CH == 27)
            exit(69);  // Esc: graphics stays open, the pointer hidden
    } else {
        CH = getch();
        if (CH == 82 && WIDTH < X && X < 7 * WIDTH && Y < 7 * HEIGHT) {
            if (0 <= Y && Y <= HEIGHT) {
                EDIT_TITLE(BOXES[29].PATH);
                PUTDATA();
            }
            // Within this region k > 6 gives entries 0..28 and k 36 the exit cell.
            k = ((Y - HEIGHT) / HEIGHT) * 6 + X / WIDTH;
            if (k > 6 && k != 36) {
                EDIT(&BOXES[k - 7]);
                PUTDATA();
                PAINTSCREEN();
            }
        }
        if (CH == 59)
            HELP();
        if (CH == 60) {
            COLORS();
            PAINTSCREEN();
        }
    }
    MS_SHOW();
}
