// Telling on Windows whether a name is a link, for the file operations and
// the lock (platform/files_win32.cpp). Windows shows a symbolic link or a
// junction as a reparse point; Wine shows a Linux link to a directory so,
// but a link to a file looks like the file itself, and one that leads
// nowhere like nothing at all. What is opened through such a link is seen
// by where the opened file lies: not under the name in the current folder.
#pragma once

#include <windows.h>

// True when `name` is a link or reparse point, or leads to a file that lies
// elsewhere. A name that is not there is no link (as far as the system
// shows: under Wine a link that leads nowhere is not there).
bool pf_linked(const char* name);

// True when open handle `h`, opened under `name`, is a reparse point itself
// or a file that lies elsewhere than under `name`. Only names of the current
// folder (no folder in them) are checked for where they lie; when the system
// cannot tell, the file counts as lying there.
bool pf_opened_elsewhere(HANDLE h, const char* name);
