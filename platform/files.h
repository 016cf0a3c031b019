// File-system operations of the program, the same on every platform.
#pragma once

// Gives file `from` the name `to`, replacing a file of that name as POSIX
// rename does (the Windows runtime's rename refuses to). Returns false on failure.
bool pf_rename(const char* from, const char* to);
