// The menu screen painter and the box style that every panel is made of.
#include <cstring>

#include "colors/colors.h"
#include "mouse/mouse.h"
#include "platform/dos/graphics.h"
#include "shell/menu.h"

// A face in COLORFL with a colour-8 shadow and two frames in the current
// drawing colour, line style and write mode. Leaves the fill solid in COLORFL.
void DOUBLE_BOX(int XLO, int YLO, int XHI, int YHI)
{
    setfillstyle(1, 8);
    bar(XLO + 7, YLO + 7, XHI + 11, YHI + 11);
    setfillstyle(1, COLORFL);
    bar(XLO, YLO, XHI, YHI);
    rectangle(XLO, YLO, XHI, YHI);
    rectangle(XLO - 2, YLO - 2, XHI + 2, YHI + 2);
}

// The title bar with the title, and for CURS >= 0 an underline under
// character CURS of a row of 18-pixel characters centred on the title.
void DRAWTITLE(int CURS)
{
    setlinestyle(0, 0, 1);
    settextstyle(2, 0, 0);
    setusercharsize(3, 1, 3, 1);
    setwritemode(0);
    settextjustify(1, 1);
    DOUBLE_BOX(WIDTH, 5, 7 * WIDTH, HEIGHT);
    outtextxy(X__MAX / 2, (HEIGHT + 2) / 2, BOXES[29].PATH);
    setwindowtitle(BOXES[29].PATH);
    if (CURS == -1)
        return;
    int XSTRT = X__MAX / 2 - 9 * (int)strlen(BOXES[29].PATH);
    int XPOS = XSTRT + 18 * CURS;
    int YPOS = (HEIGHT + 2) / 2 + 15;
    line(XPOS, YPOS, XPOS + 18, YPOS);
}

// The whole menu screen; the caller has hidden the pointer, and it is shown at the end.
void PAINTSCREEN()
{
    setcolor(COLORFG);
    setbkcolor(COLORBG);
    clearviewport();
    DRAWTITLE(-1);
    DOUBLE_BOX(WIDTH, 2 * HEIGHT, 7 * WIDTH, 7 * HEIGHT);
    for (int I = 3; I <= 6; I++)
        line(WIDTH, I * HEIGHT, 7 * WIDTH, I * HEIGHT);
    for (int I = 2; I <= 6; I++)
        line(I * WIDTH, 2 * HEIGHT, I * WIDTH, 7 * HEIGHT);
    // The labels keep the font and justification set by DRAWTITLE.
    setusercharsize(WIDTH, 50, HEIGHT, 20);
    for (int I = 0; I <= 29; I++) {
        int XBOX = (I % 6) + 1;
        int YBOX = (I / 6) + 2;
        outtextxy(XBOX * WIDTH + WIDTH / 2, YBOX * HEIGHT + HEIGHT / 2, BOXES[I].TEXT);
    }
    settextstyle(0, 0, 1);
    outtextxy(X__MAX - 100, Y__MAX - 20, "Ver 1.14");
    outtextxy(X__MAX - 100, Y__MAX - 10, "<F1> for help");
    MS_SHOW();
}
