// The entry edit form: five lines over the top of the menu screen, one for
// each field of the entry, moved through with Enter, Down and Up and left
// with F10. Positions are fixed pixels; the text is the 8 x 8 font at size 1,
// in the drawing colour and fill that the menu screen painter left.
#include "colors/colors.h"
#include "edit/edit.h"
#include "platform/dos/dos.h"
#include "platform/dos/graphics.h"

void EDIT(BOXTYPE* BOX)
{
    int KEY;

    settextjustify(0, 0);
    settextstyle(0, 0, 1);
    ITEM = 0;
    DRAWBOX(BOX);
    for (;;) {
        switch (ITEM) {
        case 0: KEY = EDIT_LINE(BOX->TEXT, 8); break;
        case 1: KEY = EDIT_LINE(BOX->PATH, 50); break;
        case 2: KEY = EDIT_LINE(BOX->CMND, 13); break;
        case 3: KEY = EDIT_LOGIC(BOX->WAIT); break;
        default: KEY = EDIT_LOGIC(BOX->PARAMETER); break;
        }
        if (KEY == 13)
            ITEM = ITEM == 4 ? 0 : ITEM + 1;
        else if (KEY == 72)
            ITEM = ITEM == 0 ? 4 : ITEM - 1;
        else
            return;
    }
}

// The fifth line (PARAMETER) has neither label nor value until it is edited.
void DRAWBOX(BOXTYPE* BOX)
{
    DOUBLE_BOX(16, 36, 504, 94);
    outtextxy(20, 50, "Title: ");
    outtextxy(20, 60, "Path:  ");
    outtextxy(20, 70, "File:  ");
    outtextxy(20, 80, "Wait:  ");
    outtextxy(100, 80, "(wait for response before return to menu)");
    outtextxy(76, 50, BOX->TEXT);
    outtextxy(76, 60, BOX->PATH);
    outtextxy(76, 70, BOX->CMND);
    outtextxy(76, 80, BOX->WAIT);
    setwritemode(1);
}

// The parameter bears the name of the editor state it is given.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
void UPDATEBOX(int ITEM, const char* STRG, int LEN)
{
    bar(76, 10 * ITEM + 40, 8 * LEN + 84, 10 * ITEM + 50);
    outtextxy(76, 10 * ITEM + 50, STRG);
}
#pragma GCC diagnostic pop

// A thick underline across the character cell: solid in overtype, dotted in insert mode.
void DRAWCURSOR()
{
    setlinestyle(INSERT != 0 ? 1 : 0, 0, 3);
    line(8 * CURSR + 76, 10 * ITEM + 49, 8 * CURSR + 84, 10 * ITEM + 49);
}

// The cursor is on screen only while a field editor waits for a key.
int GETKEY()
{
    DRAWCURSOR();
    int KEY = getch();
    DRAWCURSOR();
    return KEY;
}
