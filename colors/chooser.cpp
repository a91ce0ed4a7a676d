// The colour chooser: four buttons, the strip of the 16 colours and a sample
// of the menu's colours, on a screen of its own. The user clicks a colour
// button, then a swatch; "Exit" saves the colours and returns.
#include "colors/colors.h"
#include "files/files.h"
#include "mouse/mouse.h"
#include "platform/dos/graphics.h"
#include "shell/menu.h"

// Waits for a click of any button: X and Y hold where it was released.
static void WAIT_CLICK()
{
    do
        MS_READ(&X, &Y, &BUTTONS);
    while (BUTTONS == 0);
    do
        MS_READ(&X, &Y, &BUTTONS);
    while (BUTTONS != 0);
}

// The sample area, where the menu's grid box stands: the background around
// a box in the fill colour, framed and lettered in the foreground colour.
void PAINT()
{
    MS_HIDE();
    setcolor(COLORFG);
    setfillstyle(1, COLORBG);
    bar(WIDTH, 2 * HEIGHT, 7 * WIDTH, 7 * HEIGHT);
    setfillstyle(1, COLORFL);
    DOUBLE_BOX(2 * WIDTH, 3 * HEIGHT, 6 * WIDTH, 6 * HEIGHT);
    outtextxy(3 * WIDTH, 7 * HEIGHT / 2, "Sample Text");
    MS_SHOW();
}

// The colour of the swatch column under the next click's release, at any
// height; 16 at or right of the strip's right frame.
int GET_COLOR()
{
    WAIT_CLICK();
    return (X - WIDTH) / SAMPLE_SIZE;
}

// Inverts the button whose face starts at (XLO, YLO), down to the row above
// the bottom of its inner frame; a second call restores it.
void INVERTBX(int XLO, int YLO)
{
    MS_HIDE();
    getimage(XLO, YLO, XLO + 80, YLO + 3 * HEIGHT / 5, PTR);
    putimage(XLO, YLO, PTR, 4);
    MS_SHOW();
}

// The button at XLO stays highlighted while the user picks the colour it sets.
// A release right of the strip gives no palette colour: the colour stays.
static void CHOOSE(int XLO, int* COLOR)
{
    INVERTBX(XLO, HEIGHT / 5);
    int CHOSEN = GET_COLOR();
    if (CHOSEN <= 15)
        *COLOR = CHOSEN;
    INVERTBX(XLO, HEIGHT / 5);
}

// The chooser; the caller has hidden the pointer and repaints the menu
// afterwards. Leaves the pointer hidden, its vertical range HEIGHT..7*HEIGHT,
// and the data file written.
void COLORS()
{
    SAMPLE_SIZE = (X__MAX - 2 * WIDTH) / 16;
    setwritemode(0);
    setbkcolor(0);
    clearviewport();
    // The captions and the sample text in the 8 x 8 font at size 1 even after
    // a title edit, which leaves the title's large font in force.
    settextstyle(0, 0, 1);
    settextjustify(0, 0);
    MS_YLIMIT(0, Y__MAX);
    SAMPLE_SIZE = SAMPLE_SIZE - 1;
    for (int XLO = 100; XLO <= 400; XLO += 100)
        DOUBLE_BOX(XLO, HEIGHT / 5, XLO + 80, 4 * HEIGHT / 5);
    outtextxy(110, 4 * HEIGHT / 5 - 9, "Backgrnd");
    outtextxy(210, 4 * HEIGHT / 5 - 9, "Fill");
    outtextxy(310, 4 * HEIGHT / 5 - 9, "Foregrnd");
    outtextxy(410, 4 * HEIGHT / 5 - 9, "Exit");
    for (int I = 0; I <= 15; I++) {
        setfillstyle(1, I);
        bar(I * SAMPLE_SIZE + WIDTH, HEIGHT, I * SAMPLE_SIZE + SAMPLE_SIZE + WIDTH, 9 * HEIGHT / 5);
    }
    rectangle(WIDTH, HEIGHT, 16 * SAMPLE_SIZE + WIDTH, 9 * HEIGHT / 5);
    MS_SHOW();
    PAINT();
    for (;;) {
        WAIT_CLICK();
        // Releases outside the button band, or beside the buttons, are ignored.
        if (Y < HEIGHT / 5 || Y > 4 * HEIGHT / 5)
            continue;
        if (100 <= X && X <= 180)
            CHOOSE(100, &COLORBG);
        else if (200 <= X && X <= 280)
            CHOOSE(200, &COLORFL);
        else if (300 <= X && X <= 380)
            CHOOSE(300, &COLORFG);
        else if (400 <= X && X <= 480)
            break;
        else
            continue;
        PAINT();
    }
    PUTDATA();
    MS_YLIMIT(HEIGHT, 7 * HEIGHT);
    MS_HIDE();
}
