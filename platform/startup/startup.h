// The runtime's start-up, before the program's own code.
#pragma once

namespace platform {

// Answers --help and --version, reads the settings and opens the trace
// (ending with status 2 on a bad setting or a trace that cannot be opened),
// makes the display and, with MENU_CONSOLE=window, the text screen, and puts
// the program's full path in argv[0].
void start_runtime(int argc, char** argv);

}  // namespace platform
