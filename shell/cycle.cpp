// The menu cycle's start-up of graphics and the mouse, and the inversion of
// the chosen cell.
#include <cstdio>
#include <cstdlib>

#include "mouse/mouse.h"
#include "platform/dos/dos.h"
#include "platform/dos/graphics.h"
#include "shell/menu.h"

// Starts graphics and sets the geometry; a graphics error ends the program
// with status 69, before anything was drawn.
void INITGR()
{
    int GDRIVER, GMODE = 0, I;

    GDRIVER = 0;
    registerfarbgidriver(EGAVGA_DRIVER_FAR);
    registerfarbgifont(SMALL_FONT_FAR);
    initgraph(&GDRIVER, &GMODE, "\\tc");
    I = graphresult();
    if (I != 0) {
        printf("\nGraphics error: %s\n", grapherrormsg(I));
        exit(69);
    }
    X__MAX = getmaxx();
    Y__MAX = getmaxy();
    WIDTH = X__MAX / 8;
    HEIGHT = Y__MAX / 8;
}

// Starts the mouse with the pointer held within the given limits and the
// arrow shape; without a driver, says so on the screen and ends with status 69.
int MSINIT(int XLO, int YLO, int XHI, int YHI)
{
    if (MS_INIT() == 0) {
        outtextxy(10, 10, "Mouse driver not present!!");
        delay(1000);
        closegraph();
        exit(69);
    }
    MS_XLIMIT(XLO, XHI);
    MS_YLIMIT(YLO, YHI);
    MS_CURS(0);
    return 0;
}

// Inverts the cell under the last pointer reading, both edge lines included.
void INVERTBOX()
{
    int BOXX = (X / WIDTH) * WIDTH;
    int BOXY = (Y / HEIGHT) * HEIGHT;

    getimage(BOXX, BOXY, BOXX + WIDTH, BOXY + HEIGHT, PTR);
    putimage(BOXX, BOXY, PTR, 4);
}
