// The help panel over the bottom of the screen.
#include "colors/colors.h"
#include "platform/dos/graphics.h"
#include "shell/menu.h"

// Draws the panel and leaves it; the next repaint removes it. The 8 x 8 font
// at size 1 is chosen here, so that the lines fit the panel even after the
// title bar has left its large stroked font in force.
void HELP()
{
    DOUBLE_BOX(15, Y__MAX - 65, 504, Y__MAX - 5);
    settextstyle(0, 0, 1);
    settextjustify(0, 0);
    outtextxy(20, Y__MAX - 50, "HELP <F1> This list.       <F2> to change colors");
    outtextxy(20, Y__MAX - 30, "Enter Edit mode by putting cursor on item, type 'INS'");
    outtextxy(20, Y__MAX - 20, "Normally overtype, INS for insert mode; HOME, END, cursor ");
    outtextxy(20, Y__MAX - 10, "keys for position, F10 ends, ESC erases line.");
}
