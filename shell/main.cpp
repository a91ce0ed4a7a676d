// The launcher's entry: finds the data file once, then runs the menu cycle
// for ever. Each cycle starts graphics and the mouse, loads and paints the
// menu, polls until a cell is chosen, and ends the program (exit cell) or
// runs the chosen entry's command.
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "colors/colors.h"
#include "files/files.h"
#include "mouse/mouse.h"
#include "platform/dos/dos.h"
#include "platform/dos/graphics.h"
#include "platform/startup/startup.h"
#include "shell/datfile.h"
#include "shell/menu.h"

int main(int ARGC, char* ARGV[])
{
    int k, MODE, J;
    bool PRESSED;
    BOXTYPE* BOX;

    platform::start_runtime(ARGC, ARGV);
    SET_DATFILE(getenv("MENU"), ARGC > 0 && ARGV[0] != nullptr ? ARGV[0] : "");

    for (;;) {
        INITGR();
        PTR = farmalloc(imagesize(0, 0, WIDTH, HEIGHT));
        if (PTR == nullptr) {
            puts("Not enough memory");
            delay(1000);
            closegraph();
            exit(69);
        }
        MSINIT(WIDTH, 5, X__MAX - WIDTH, Y__MAX - HEIGHT);
        GETDATA();
        PAINTSCREEN();
        SLEEP_COUNTER = 1;

        for (;;) {
            // Poll until a button is down below the grid's top edge line,
            // as this pass's reading saw it (a key command in between may
            // read the mouse itself).
            do {
                if (SLEEP_COUNTER++ == 1300000)
                    BLNKSCRN();
                MS_READ(&X, &Y, &BUTTONS);
                PRESSED = BUTTONS != 0 && Y > 2 * HEIGHT;
                if (kbhit())
                    KBSERVICE();
            } while (!PRESSED);

            // The selection ends on release, or at once above the grid.
            do
                MS_READ(&X, &Y, &BUTTONS);
            while (BUTTONS != 0 && Y >= 2 * HEIGHT);

            // Only a release in one of the 30 cells chooses: in the strips
            // right of and below the grid, and above it, the click
            // computation would name another entry or none, so such a
            // selection is dropped and polling goes on, with nothing drawn.
            if (!(WIDTH <= X && X < 7 * WIDTH && 2 * HEIGHT <= Y && Y < 7 * HEIGHT))
                continue;
            k = ((Y - 2 * HEIGHT) / HEIGHT) * 6 + X / WIDTH;
            INVERTBOX();
            if (k != 30 || !kiosk_use())
                break;
            // In kiosk use the exit cell only flashes, and polling goes on.
            delay(200);
            INVERTBOX();
        }
        if (k == 30) {
            closegraph();
            exit(69);
        }

        // The launcher, for entry k - 1.
        BOX = &BOXES[k - 1];
        farfree(PTR);
        closegraph();
        MS_HIDE();
        if (BOX->PATH[0] == 0)
            continue;
        dos::chdir(BOX->PATH);
        if (BOX->PATH[1] == ':')
            setdisk(toupper((unsigned char)BOX->PATH[0]) - 'A');
        MODE = BOX->WAIT[0] == 'y' ? P_WAIT : P_OVERLAY;
        J = spawnl(MODE, "c:\\command.com", "command.com", "/c", BOX->CMND, nullptr);
        if (J == -1) {
            perror("spawn:");
            delay(3000);
            exit(69);
        }
        puts(" Enter to continue:  ");
        getc(stdin);
    }
}
