// The entry editor: the entry edit form with its y/n field editor and error
// tone, and the line editors for the form's text fields and the title.
#pragma once

#include "shell/menu.h"

// The editor state, shared by the form and the line editors.
inline int ITEM;    // the form line being edited, 0 to 4
inline int CURSR;   // cursor position in the edited text, 0 under the first character
inline int INSERT;  // 1 insert mode, 0 overtype

// Edits the entry at BOX in place until F10.
void EDIT(BOXTYPE* BOX);
// The form with the entry's values; leaves exclusive-or mode on.
void DRAWBOX(BOXTYPE* BOX);
// Erases LEN + 1 character cells of form line ITEM's value and draws STRG there.
void UPDATEBOX(int ITEM, const char* STRG, int LEN);
// Draws the cursor of line ITEM at CURSR in exclusive-or, so a second call removes it.
void DRAWCURSOR();
// Waits for one key code with the cursor shown, and removes the cursor again.
int GETKEY();
// Edits a 2-byte y/n field; returns 13 next line, 72 previous line, 0 end of the form.
int EDIT_LOGIC(char* ANSWER);
// The error tone: 80 Hz for 300 ms.
void BEEP();

// Edits a form text field of limit LEN on line ITEM; returns 13, 72 or 0 as EDIT_LOGIC.
int EDIT_LINE(char* STRG, int LEN);
// Edits the title at STRG in place; leaves the title bar drawn without cursor.
int EDIT_TITLE(char* STRG);
