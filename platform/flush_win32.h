// The call by which pf_sync brings a file to the disk on Windows
// (platform/files_win32.cpp): FlushFileBuffers, unless a test puts its own
// in its place to see that it is made, on the file's own handle, once what
// was buffered is written.
#pragma once

#include <windows.h>

using PfFlushFn = BOOL(WINAPI*)(HANDLE);
extern PfFlushFn pf_flush_buffers;
