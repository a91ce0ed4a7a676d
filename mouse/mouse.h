// Thin operations over the mouse driver behind interrupt 33h, the
// pointer-shown flag, and the seven graphics pointer images.
#pragma once

#include "platform/dos/interrupts.h"

// 1 while the pointer is shown through MS_SHOW, 0 after MS_HIDE.
inline int MOUSE;

// The one register block of every driver call, input and output alike; the
// variables take the names of their types, so the types are written `struct REGS`.
inline struct REGS REGS;
inline struct SREGS SREGS;

// Screen mask rows 0..15, then cursor mask rows 0..15; bit 15 is column 0.
extern const unsigned short DEFAULT_IMG[32];
extern const unsigned short ARROW_IMG[32];
extern const unsigned short CHECK_IMG[32];
extern const unsigned short CROSS_IMG[32];
extern const unsigned short GLOVE_IMG[32];
extern const unsigned short IBEAM_IMG[32];
extern const unsigned short FGLOVE_IMG[32];

int MS_INIT();
int MS_B_INIT(int* NO_BUTTONS);
int MS_SHOW();
int MS_HIDE();
int MS_READ(int* X, int* Y, int* BUTTONS);
int MS_PUT_CURS(int X, int Y);
int MS_BUT_PRESS(int* X, int* Y, int BUTTON, int* TIMES);
int MS_BUT_REL(int* X, int* Y, int BUTTON, int* TIMES);
int MS_XLIMIT(int X_LOW, int X_HIGH);
int MS_YLIMIT(int Y_LOW, int Y_HIGH);
int MS_CURS(signed char TYPE);
