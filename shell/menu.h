// The launcher's shared data: the menu table, the colours, the screen
// geometry, the last pointer reading, the image buffer, the idle counter and
// the data file path. Every module reads and writes them directly by name.
#pragma once

#include <climits>
#include <cstdint>

struct BOXTYPE {
    char WAIT[2];       // "y": wait for the command and ask for Enter
    char PARAMETER[2];  // a second y/n flag, kept in the data file only
    char TEXT[10];      // the label in the entry's cell
    char PATH[52];      // working directory (drive letter allowed); entry 29: the title
    char CMND[15];      // command line for the command interpreter
};

// Entries 0..28 are ordinary; entry 29 is the exit cell, its PATH the title.
inline BOXTYPE BOXES[30];

inline int COLORBG;  // background of the menu screen
inline int COLORFL;  // fill of every box face
inline int COLORFG;  // lines, frames and text

// Largest pixel coordinates, and the size of one of the 8 x 8 cells.
inline int X__MAX, Y__MAX, WIDTH, HEIGHT;

// The last pointer reading.
inline int X, Y, BUTTONS;

// Scratch image of one cell, allocated at the start of every menu cycle.
inline void* PTR;

// Passes of the poll loop; the blanker starts at 1,300,000.
inline std::int32_t SLEEP_COUNTER;

// Full path of the data file. A host path, so it has room for one.
inline char DATFILE[PATH_MAX];

// The menu cycle's own operations.
void INITGR();
int MSINIT(int XLO, int YLO, int XHI, int YHI);
void INVERTBOX();

// Keyboard commands, help panel and screen blanker.
void KBSERVICE();
void HELP();
void BLNKSCRN();
