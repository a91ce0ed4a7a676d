// The menu screen painter, the box style of every panel, and the colour chooser.
#pragma once

void DOUBLE_BOX(int XLO, int YLO, int XHI, int YHI);
void DRAWTITLE(int CURS);
void PAINTSCREEN();

// Width of one swatch of the chooser's colour strip, set on every entry to it.
inline int SAMPLE_SIZE;

// Lets the user change the colour triple, saves it, returns with the pointer hidden.
void COLORS();
// The chooser's sample of the current colours, where the menu's grid box stands.
void PAINT();
// The colour number of the swatch column under the next click's release.
int GET_COLOR();
// Inverts the chooser button whose face starts at (XLO, YLO); again restores it.
void INVERTBX(int XLO, int YLO);
