// The menu data file, menu.dat: 31 lines, the colours and then the 30 entries.
#pragma once

void GETDATA();
void PUTDATA();
void INITFILE();
