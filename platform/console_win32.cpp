// The console and the user's language on Windows.
#include "platform/console.h"

#include <windows.h>

#include <cstdio>
#include <string>

PfConsole pf_console() {
  PfConsole facts;
  // The display language, not the locale of formats: a user in Japan may read
  // an English Windows, and one abroad a Japanese one.
  facts.japanese = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE;
  DWORD mode;
  facts.console = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
  if (facts.console) facts.code_page = GetConsoleOutputCP();
  return facts;
}

namespace {

// `utf8` in `code_page`, converted by Windows; false where a character would
// come out as the code page's default character ("?").
bool convert(const char* utf8, unsigned code_page, std::string& out) {
  int wide_length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0);
  if (wide_length <= 0) return false;
  std::wstring wide(wide_length, L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, wide.data(), wide_length);
  BOOL defaulted = FALSE;
  int length = WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, nullptr, 0, nullptr, &defaulted);
  if (length <= 0 || defaulted) return false;
  out.assign(length, '\0');
  WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, out.data(), length, nullptr, nullptr);
  out.pop_back();  // the NUL
  return true;
}

}  // namespace

bool pf_put_text(const char* utf8, unsigned code_page) {
  std::string text;
  if (code_page == kCodePageUtf8) {
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0) <= 0) return false;
    text = utf8;
  } else if (!convert(utf8, code_page, text)) {
    return false;
  }
  std::string lines;
  for (char c : text) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  // Straight to the handle: the console decodes the bytes in its code page.
  // The C runtime's stdout would do the same on Windows, but Wine's takes each
  // byte written to a console as a character of its own.
  std::fflush(stdout);
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  const char* p = lines.data();
  DWORD left = static_cast<DWORD>(lines.size());
  while (left > 0) {
    DWORD written = 0;
    if (!WriteFile(out, p, left, &written, nullptr) || written == 0) break;
    p += written;
    left -= written;
  }
  return true;
}
