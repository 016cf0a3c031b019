// File-system operations of the program, the same on every platform.
#pragma once

#include <cstdio>

// True where file names are compared without regard to case (Windows): there
// "jwc_temp.txt" and "JWC_TEMP.TXT" name one file.
#ifdef _WIN32
inline constexpr bool kNamesIgnoreCase = true;
#else
inline constexpr bool kNamesIgnoreCase = false;
#endif

// Gives file `from` the name `to`, replacing a file of that name as POSIX
// rename does (the Windows runtime's rename refuses to). On Windows it waits
// about a second at most for a file that another process holds open
// (platform/retry.h). Returns false on failure.
bool pf_rename(const char* from, const char* to);

// Removes the file or symbolic link `name` itself, never what a link points
// to; a directory is not removed. Returns true when `name` is gone, also when
// there was none, and false on any other failure.
bool pf_remove(const char* name);

// True when something is there under `name`: a file, a directory, a link
// (also one that leads nowhere) or anything else.
bool pf_exists(const char* name);

// True when `name` is a file or a link to one: not a directory, a FIFO or a
// device.
bool pf_is_file(const char* name);

// Opens file `name` in binary mode, for writing (emptying it, or making it)
// or for reading. Only a regular file opens for reading: a directory, a FIFO,
// a device or a socket under `name` counts as a failed open. Opening never
// waits for a FIFO's other end. Returns nullptr on failure.
std::FILE* pf_open(const char* name, bool writing);
