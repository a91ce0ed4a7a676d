// Kiosk use (MENU_KIOSK=1): a menu that cannot be left or edited, that
// wakes on a touch, and that works without a mouse. While graphics is open
// the platform routes the input of the menu's polls itself:
// - Esc is dropped; Insert and F2 sound the error tone and are dropped.
// - The arrow keys move the pointer to the centre of the next cell of the
//   menu's grid that way (of its own cell at the grid's edge); Enter presses
//   and releases the left button at the pointer. Outside the grid both do
//   nothing. A game controller's directions and first button come as these
//   keys.
// - A button press while the program waits for keys only (the blank screen)
//   ends the wait as a key does, and readings see the button up until it is
//   released, so that the press chooses nothing.
// The launcher itself knows of kiosk use (kiosk_use in dos.h) only where it
// must: at the exit cell and for a missing data file.
#pragma once

#include "platform/display/display.h"

namespace platform {

struct KioskRouting {
    PollCounter polls;            // which requests are the menu's polls
    bool menu_read_only = false;  // outside kiosk use: the data file was last
                                  // opened for reading only, as it cannot be written
    bool clicking = false;        // Enter's click is under way: its key stays at the
                                  // head of the queue until a reading has seen the
                                  // press and the next one sees the release
};

// Every input request in kiosk use, after the display has served it.
void route_kiosk_input(InputRequest request);

// Every input request outside kiosk use while the data file cannot be
// written: Insert and F2 in the menu's polls sound the error tone and are
// dropped, as in kiosk use, so that no edit is lost to a save that fails.
void route_read_only_menu_input(InputRequest request);

// Whether the keys waiting are held back for the pointer (a click under
// way), so that the program sees none yet.
bool kiosk_holds_keys();

}  // namespace platform
