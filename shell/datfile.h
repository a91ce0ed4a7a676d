// Where the data file is: fixed once at start in DATFILE.
#pragma once

// DATFILE = MENU_VALUE + "menu.dat" when MENU is set (MENU_VALUE not null),
// else the directory part of the program's path PROG + "menu.dat".
void SET_DATFILE(const char* MENU_VALUE, const char* PROG);
