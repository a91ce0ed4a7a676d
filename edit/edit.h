// The entry edit form and the title editor.
#pragma once

#include "shell/menu.h"

// Edits the entry at BOX in place.
void EDIT(BOXTYPE* BOX);
// Edits the title at STRG in place; leaves the title bar drawn without cursor.
int EDIT_TITLE(char* STRG);
