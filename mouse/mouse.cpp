// The mouse services: one operation for each driver function of interrupt
// 33h, the pointer-shown flag MOUSE, and the seven graphics pointer images.
#include "mouse/mouse.h"

// Screen mask rows 0..15, then cursor mask rows 0..15.

// Arrow pointing up and to the left.
const unsigned short DEFAULT_IMG[32] = {
    0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
    0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC3F,
    0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
    0x7F80, 0x7FC0, 0x7C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0180,
};

// Arrow pointing left.
const unsigned short ARROW_IMG[32] = {
    0xFE3F, 0xFC7F, 0xF87F, 0xF0FF, 0xE0FF, 0xC000, 0x8000, 0x0000,
    0x8000, 0xC000, 0xE0FF, 0xF0FF, 0xF87F, 0xFC7F, 0xFE3F, 0xFFFF,
    0x0080, 0x0100, 0x0300, 0x0600, 0x0E00, 0x1C00, 0x3FFF, 0x7FFF,
    0x3FFF, 0x1C00, 0x0E00, 0x0600, 0x0300, 0x0100, 0x0080, 0x0000,
};

// Check mark.
const unsigned short CHECK_IMG[32] = {
    0xFFF0, 0xFFE0, 0xFFC1, 0xFF83, 0xFF07, 0x060F, 0x001F, 0x803F,
    0xC07F, 0xE0FF, 0xF1FF, 0xFBFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
    0x0003, 0x0006, 0x000C, 0x0018, 0x0030, 0x0060, 0x70C0, 0x3980,
    0x1F00, 0x0E00, 0x0400, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
};

// Cross-hair in a circle.
const unsigned short CROSS_IMG[32] = {
    0xF83F, 0xF01F, 0xE00F, 0xC447, 0x8C63, 0x1C71, 0x0001, 0x0101,
    0x0001, 0x1C71, 0x8C63, 0xC447, 0xE00F, 0xF01F, 0xF83F, 0xFFFF,
    0x0000, 0x07C0, 0x0920, 0x1110, 0x2108, 0x4104, 0x4004, 0x7C76,
    0x4004, 0x4104, 0x2108, 0x1110, 0x0920, 0x07C0, 0x0000, 0x0000,
};

// Hand with its finger raised at the left.
const unsigned short GLOVE_IMG[32] = {
    0xF9FF, 0xE1FF, 0xE1FF, 0xE1FF, 0xE1FF, 0xE049, 0xE000, 0x8000,
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x8001,
    0x0C00, 0x1200, 0x1200, 0x1200, 0x1200, 0x13B6, 0x1249, 0x7249,
    0x9249, 0x9001, 0x9001, 0x8001, 0x8001, 0x8001, 0x8001, 0x7FFE,
};

// Text I-beam.
const unsigned short IBEAM_IMG[32] = {
    0xE187, 0xE007, 0xF81F, 0xFC3F, 0xFC3F, 0xFC3F, 0xFC3F, 0xFC3F,
    0xFC3F, 0xFC3F, 0xFC3F, 0xFC3F, 0xFC3F, 0xF81F, 0xE007, 0xE187,
    0x0C30, 0x0240, 0x0180, 0x0180, 0x0180, 0x0180, 0x0180, 0x0180,
    0x0180, 0x0180, 0x0180, 0x0180, 0x0180, 0x0180, 0x0240, 0x0C30,
};

// Hand with its finger raised in the middle.
const unsigned short FGLOVE_IMG[32] = {
    0xFE7F, 0xFC3F, 0xFC3F, 0xFC3F, 0xFC3F, 0xF009, 0xE000, 0x8000,
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x8001,
    0x0180, 0x0240, 0x0240, 0x0240, 0x0240, 0x0E76, 0x1249, 0x7249,
    0x9249, 0x9001, 0x9001, 0x8001, 0x8001, 0x8001, 0x8001, 0x7FFE,
};

// The driver's registers are 16-bit words; the launcher's values are
// 16-bit signed ints.
static unsigned short WORD(int V) { return (unsigned short)V; }
static int SIGNED(unsigned short W) { return (short)W; }

int MS_INIT()
{
    REGS.AX = 0;
    int86(0x33, &REGS, &REGS);
    return SIGNED(REGS.AX);
}

int MS_B_INIT(int* NO_BUTTONS)
{
    REGS.AX = 0;
    int86(0x33, &REGS, &REGS);
    *NO_BUTTONS = SIGNED(REGS.BX);
    return SIGNED(REGS.AX);
}

int MS_SHOW()
{
    if (MOUSE == 0) {
        REGS.AX = 1;
        int86(0x33, &REGS, &REGS);
        MOUSE++;
    }
    return 0;
}

int MS_HIDE()
{
    if (MOUSE != 0) {
        REGS.AX = 2;
        int86(0x33, &REGS, &REGS);
        MOUSE--;
    }
    return 0;
}

int MS_READ(int* X, int* Y, int* BUTTONS)
{
    REGS.AX = 3;
    int86(0x33, &REGS, &REGS);
    *BUTTONS = SIGNED(REGS.BX);
    *X = SIGNED(REGS.CX);
    *Y = SIGNED(REGS.DX);
    return 0;
}

int MS_PUT_CURS(int X, int Y)
{
    REGS.AX = 4;
    REGS.CX = WORD(X);
    REGS.DX = WORD(Y);
    int86(0x33, &REGS, &REGS);
    return 0;
}

int MS_BUT_PRESS(int* X, int* Y, int BUTTON, int* TIMES)
{
    REGS.AX = 5;
    REGS.BX = WORD(BUTTON);
    int86(0x33, &REGS, &REGS);
    *X = SIGNED(REGS.CX);
    *Y = SIGNED(REGS.DX);
    *TIMES = SIGNED(REGS.BX);
    return SIGNED(REGS.AX);
}

int MS_BUT_REL(int* X, int* Y, int BUTTON, int* TIMES)
{
    REGS.AX = 6;
    REGS.BX = WORD(BUTTON);
    int86(0x33, &REGS, &REGS);
    *X = SIGNED(REGS.CX);
    *Y = SIGNED(REGS.DX);
    *TIMES = SIGNED(REGS.BX);
    return SIGNED(REGS.AX);
}

int MS_XLIMIT(int X_LOW, int X_HIGH)
{
    REGS.AX = 7;
    REGS.CX = WORD(X_LOW);
    REGS.DX = WORD(X_HIGH);
    int86(0x33, &REGS, &REGS);
    return 0;
}

int MS_YLIMIT(int Y_LOW, int Y_HIGH)
{
    REGS.AX = 8;
    REGS.CX = WORD(Y_LOW);
    REGS.DX = WORD(Y_HIGH);
    int86(0x33, &REGS, &REGS);
    return 0;
}

// Shapes 1 to 6 by TYPE; every other value the default arrow.
int MS_CURS(signed char TYPE)
{
    const unsigned short* IMG = DEFAULT_IMG;
    int HOTX = 1, HOTY = 7;
    switch (TYPE) {
    case 1: IMG = ARROW_IMG; HOTX = 1; HOTY = 7; break;
    case 2: IMG = CHECK_IMG; HOTX = 5; HOTY = 10; break;
    case 3: IMG = CROSS_IMG; HOTX = 7; HOTY = 7; break;
    case 4: IMG = GLOVE_IMG; HOTX = 4; HOTY = 0; break;
    case 5: IMG = IBEAM_IMG; HOTX = 7; HOTY = 7; break;
    case 6: IMG = FGLOVE_IMG; HOTX = 7; HOTY = 0; break;
    default: break;
    }
    // The driver finds the image by its far address; registering it again gives the same one.
    far_register(IMG, sizeof DEFAULT_IMG);
    REGS.AX = 9;
    REGS.BX = WORD(HOTX);
    REGS.CX = WORD(HOTY);
    REGS.DX = FP_OFF(IMG);
    SREGS.ES = FP_SEG(IMG);
    int86x(0x33, &REGS, &REGS, &SREGS);
    return 0;
}
