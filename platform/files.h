// File-system operations of the program, the same on every platform.
#pragma once

// Gives file `from` the name `to`, replacing a file of that name as POSIX
// rename does (the Windows runtime's rename refuses to). On Windows it waits
// about a second at most for a file that another process holds open
// (platform/retry.h). Returns false on failure.
bool pf_rename(const char* from, const char* to);
