// A command that the program waits for on the text screen (MENU_CONSOLE=
// window): on a pseudo-terminal of its own that the text screen's terminal
// shows, as its controlling terminal in a session of its own, so that
// Ctrl-C typed there interrupts it and not the program. Signals sent to the
// program meanwhile are handled as for a foreground job (command_signals.h).
#pragma once

#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/processes/foreground_job.h"
#include "platform/processes/pty_session.h"

namespace platform {

// What the display waits for while the command runs: its news, and whether
// it is asleep.
WaitSet wait_set_of(const PtySession& command);

// Starts program with the arguments (element 0 its name) and the
// descriptors the program was given, and serves the runtime's display (which
// the text screen needs) until the
// command has ended and all it wrote is shown. Keys typed meanwhile go to
// it. A display's end request (the window closed) hangs the command's
// terminal up and ends the program once the command's session has ended
// (job_ending.h), as a passed signal does.
JobEnd run_on_text_screen(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace platform
