// Stands in, in the end-to-end cases, for a virus scanner or an indexer that
// opens a file just written for a moment (Windows only):
//
//   hold.exe NAME MS
//
// Opens NAME sharing it for reading only, so that while it is held nobody can
// rename, replace or delete it; writes "held" on standard output once it holds
// it, and closes it MS milliseconds later, writing "released".
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: hold.exe NAME MS\n");
    return 2;
  }
  HANDLE held = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "hold.exe: cannot open %s: error %lu\n", argv[1], GetLastError());
    return 2;
  }
  std::printf("held\n");
  std::fflush(stdout);
  Sleep(static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10)));
  CloseHandle(held);
  std::printf("released\n");
  std::fflush(stdout);
  return 0;
}
