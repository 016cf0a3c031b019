// The console natively: the usage is always in English there, so the
// display language is not asked and no code page but UTF-8 is known.
#include "platform/console.h"

#include <cstdio>

PfConsole pf_console() { return PfConsole{}; }

bool pf_put_text(const char* utf8, unsigned code_page) {
  if (code_page != kCodePageUtf8) return false;
  std::fputs(utf8, stdout);
  return true;
}
