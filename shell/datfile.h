// Where the data file is: fixed once at start in DATFILE.
#pragma once

// DATFILE = MENU_VALUE + "menu.dat" when MENU is set (MENU_VALUE not null),
// else the directory part of the program's path PROG + "menu.dat"; made
// full against the current directory. A MENU too long for DATFILE ends the
// program with status 2.
void SET_DATFILE(const char* MENU_VALUE, const char* PROG);
