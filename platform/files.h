// File-system operations of the program, the same on every platform.
#pragma once

// Gives file `from` the name `to`, replacing a file of that name as POSIX
// rename does (the Windows runtime's rename refuses to). On Windows it waits
// about a second at most for a file that another process holds open
// (platform/retry.h). Returns false on failure.
bool pf_rename(const char* from, const char* to);

// Removes the file or symbolic link `name` itself, never what a link points
// to; a directory is not removed. Returns true when `name` is gone, also when
// there was none, and false on any other failure.
bool pf_remove(const char* name);
