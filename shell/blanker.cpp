// The screen blanker of an idle menu.
#include "colors/colors.h"
#include "mouse/mouse.h"
#include "platform/dos/dos.h"
#include "platform/dos/graphics.h"
#include "shell/menu.h"

// Blanks the screen and moves "Press any key to continue" to a new place
// every 200 ms until a key is pressed; that key's first code is taken and
// dropped, and the menu is painted again.
void BLNKSCRN()
{
    int x, y;

    MS_HIDE();
    setbkcolor(0);
    setcolor(8);
    settextstyle(0, 0, 2);
    settextjustify(0, 0);
    do {
        clearviewport();
        x = dos::rand() % 20;
        do
            y = dos::rand() % (Y__MAX - 30);
        while (y < 50);
        outtextxy(x, y, "Press any key to continue");
        delay(200);
    } while (!kbhit());
    SLEEP_COUNTER = 1;
    getch();
    PAINTSCREEN();
}
