// Stands in, in the end-to-end tests, for a console window that a user types
// a command in (Windows only):
//
//   screen.exe CODE_PAGE RESULT PROGRAM [ARG ...]
//
// Runs PROGRAM with ARGs in a console of its own (a pseudo console, which
// needs no window), whose output code page is CODE_PAGE (0: as the console
// starts, the system's OEM code page), and once it has ended writes into file
// RESULT its exit status on the first line, then what the console shows, a
// line for each row up to the cursor, in UTF-8 without the blanks at a row's
// end. Exits 0 when RESULT is written, 2 otherwise (the reason on standard
// error).
//
// The pseudo console serves a copy of screen.exe itself ("screen.exe --in
// ..."), which starts PROGRAM and reads the screen: only a process attached
// to a console can read it.
#define NTDDI_VERSION 0x0A000006  // Windows 10 1809: the pseudo console
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int fail(const char* what) {
  std::fprintf(stderr, "screen.exe: %s: error %lu\n", what, GetLastError());
  return 2;
}

// The command line of ARGs from `first` on, each quoted as the runtime of
// the program started reads it back (no ARG here holds a quote).
std::string command_line(int argc, char** argv, int first) {
  std::string line;
  for (int k = first; k < argc; ++k) line += (line.empty() ? "\"" : " \"") + std::string(argv[k]) + "\"";
  return line;
}

// Inside the pseudo console: sets its code page, runs PROGRAM on it and
// writes the screen into RESULT.
int inside(int argc, char** argv) {
  unsigned code_page = std::strtoul(argv[2], nullptr, 10);
  if (code_page != 0 && !SetConsoleOutputCP(code_page)) return fail("SetConsoleOutputCP");
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE screen = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                              OPEN_EXISTING, 0, nullptr);
  if (screen == INVALID_HANDLE_VALUE) return fail("CONOUT$");
  STARTUPINFOA start = {};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdOutput = start.hStdError = screen;
  PROCESS_INFORMATION started;
  std::string line = command_line(argc, argv, 4);
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &started))
    return fail("cannot start the program");
  WaitForSingleObject(started.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(started.hProcess, &status);

  CONSOLE_SCREEN_BUFFER_INFO shown;
  if (!GetConsoleScreenBufferInfo(screen, &shown)) return fail("GetConsoleScreenBufferInfo");
  std::string text = std::to_string(status) + "\n";
  SHORT rows = shown.dwCursorPosition.Y + (shown.dwCursorPosition.X > 0 ? 1 : 0);
  std::vector<WCHAR> row(shown.dwSize.X);
  for (SHORT y = 0; y < rows; ++y) {
    DWORD read = 0;
    if (!ReadConsoleOutputCharacterW(screen, row.data(), shown.dwSize.X, COORD{0, y}, &read))
      return fail("ReadConsoleOutputCharacterW");
    while (read > 0 && row[read - 1] == L' ') --read;
    char bytes[4096];
    int length = WideCharToMultiByte(CP_UTF8, 0, row.data(), static_cast<int>(read), bytes, sizeof bytes, nullptr, nullptr);
    text.append(bytes, length);
    text += '\n';
  }
  FILE* result = std::fopen(argv[3], "wb");
  if (result == nullptr || std::fwrite(text.data(), 1, text.size(), result) != text.size() || std::fclose(result) != 0)
    return fail("cannot write the result");
  return 0;
}

// The pseudo console writes what it shows into a pipe too: read and dropped,
// so that it never waits for room there.
DWORD WINAPI drain(void* pipe) {
  char bytes[4096];
  DWORD read;
  while (ReadFile(static_cast<HANDLE>(pipe), bytes, sizeof bytes, &read, nullptr) && read > 0) {
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 5 && std::strcmp(argv[1], "--in") == 0) return inside(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: screen.exe CODE_PAGE RESULT PROGRAM [ARG ...]\n");
    return 2;
  }
  HANDLE input_read, input_write, output_read, output_write;
  if (!CreatePipe(&input_read, &input_write, nullptr, 0) || !CreatePipe(&output_read, &output_write, nullptr, 0))
    return fail("CreatePipe");
  // 80 columns, as a console window opens; rows enough that nothing scrolls.
  HPCON console;
  if (FAILED(CreatePseudoConsole(COORD{80, 100}, input_read, output_write, 0, &console)))
    return fail("CreatePseudoConsole");
  HANDLE drainer = CreateThread(nullptr, 0, drain, output_read, 0, nullptr);

  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<char> attributes(size);
  auto list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
  if (!InitializeProcThreadAttributeList(list, 1, 0, &size) ||
      !UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE, console, sizeof console, nullptr,
                                 nullptr))
    return fail("the pseudo console's attribute");
  STARTUPINFOEXA start = {};
  start.StartupInfo.cb = sizeof start;
  start.lpAttributeList = list;
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, sizeof self);
  std::string line = "\"" + std::string(self) + "\" --in " + command_line(argc, argv, 1);
  PROCESS_INFORMATION started;
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                      &start.StartupInfo, &started))
    return fail("cannot start inside the pseudo console");
  WaitForSingleObject(started.hProcess, INFINITE);
  DWORD status = 2;
  GetExitCodeProcess(started.hProcess, &status);
  ClosePseudoConsole(console);
  CloseHandle(output_write);
  WaitForSingleObject(drainer, 5000);
  return static_cast<int>(status);
}
