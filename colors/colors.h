// The menu screen painter, the box style of every panel, and the colour chooser.
#pragma once

void DOUBLE_BOX(int XLO, int YLO, int XHI, int YHI);
void DRAWTITLE(int CURS);
void PAINTSCREEN();

// Lets the user change the colour triple, saves it, returns with the pointer hidden.
void COLORS();
