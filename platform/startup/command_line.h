// The command line of a Linux program: --help and --version, in GNU style.
#pragma once

namespace platform {

// When an argument before any "--" is "--help" or "--version" (the first
// of them decides), prints the help or the version to standard output and
// ends the program with status 0, before anything else has happened: no
// setting read, no window, no file touched. A text that cannot be written
// is reported on standard error and ends the program with status 74. Every
// other argument is left alone: the launcher examines none.
void answer_help_or_version(int argc, char** argv);

}  // namespace platform
