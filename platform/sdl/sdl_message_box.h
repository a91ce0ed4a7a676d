// A message in a box of its own on the desktop, for a user who sees no
// standard error.
#pragma once

#include <string>

namespace platform {

// Shows the message in SDL's simple message box, titled with the installed
// command's name, and waits until it is closed. Nothing where no box can
// be shown.
void show_message_box(const std::string& message);

}  // namespace platform
