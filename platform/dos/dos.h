// The runtime's and DOS's console, timing, process, memory and file services.
// Where the C library already owns a name (chdir, rand, fopen) the DOS
// meaning lives in namespace dos; everything else keeps its DOS name.
#pragma once

#include <cstddef>
#include <cstdio>

// Console and timing.
int getch();
int kbhit();
void delay(unsigned milliseconds);
void sound(unsigned frequency);
void nosound();

// Kiosk use (MENU_KIOSK=1): the menu can be neither left nor edited. The
// platform keeps Esc, the editors' keys and the window's close button from
// working; the program itself keeps the exit cell from ending it and never
// writes its data file.
bool kiosk_use();

// Drives: 0 is A, 1 is B, and so on.
int setdisk(int drive);

// Processes.
inline constexpr int P_WAIT = 0;
inline constexpr int P_OVERLAY = 2;
// Starts path with the arguments arg0 ... up to a null one. P_WAIT returns
// the child's exit status; P_OVERLAY replaces the process; -1 with errno set
// when the child cannot be started.
int spawnl(int mode, const char* path, const char* arg0, ...);

// Memory.
void* farmalloc(unsigned long nbytes);
void farfree(void* block);

namespace dos {

// Sets the current directory of the drive the path names (or of the current
// drive); the current drive does not change. 0, or -1 when there is no such directory.
int chdir(const char* path);

// The full path that path names from the current directory and drive, so
// that it names the same file after they change: a path without a drive
// letter and without a separator first is taken from the process's
// current directory, and "X:name" from drive X's; any other path is
// already full and given as it is (so is one on a letter that is no
// drive). buffer may be path itself. Null, with errno ERANGE, when the
// full path and its terminator do not fit in size bytes.
char* _fullpath(char* buffer, const char* path, std::size_t size);

// 0 to 32767, the same sequence in every run.
int rand();

// Text streams as in DOS: "rt+" and "wt+", on regular files only ("rt+"
// opens a file that cannot be written for reading only, and outside kiosk
// use the menu's edits are then refused). Reading drops every CR (in a file
// without any LF, a CR reads as "\n"), skips a byte-order mark at the start
// and ends at Ctrl-Z; a read that failed makes fclose fail. Writing gives
// "\n" as CR LF, and the whole text reaches the file at fclose, which fails,
// with the old file kept, when it cannot.
std::FILE* fopen(const char* path, const char* mode);

}  // namespace dos
