// The keys that the line editor and the title editor treat alike, on a text
// of limit LEN in a field of LEN + 2 bytes, at the editor state's CURSR and
// INSERT. Nothing is ever written outside the field.
#pragma once

// An extended key's scan code: F1, Home, Left, Right, End, Insert, and
// Delete, which becomes Backspace: returns 8 for it, 0 for the others. Any
// other scan code sounds the tone.
int EXTENDED_KEY(char* STRG, int LEN, int SCAN);

// An ordinary key code: Ctrl-C ends the program with status 1, Backspace
// deletes to the left, Esc erases the text, a character from the blank to z
// is stored; any other code but 0 sounds the tone. Returns 1 when the text
// was edited, 2 when a character was stored at position LEN and the cursor
// stayed there, 0 otherwise.
int TEXT_KEY(char* STRG, int LEN, int KEY);
