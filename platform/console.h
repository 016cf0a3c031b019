// The console that the program's standard output goes to, as the help needs
// it: whether the user reads Japanese and which code page the console shows.
#pragma once

struct PfConsole {
  bool japanese = false;   // the user's display language is Japanese
  bool console = false;    // standard output is a console, not a file or a pipe
  unsigned code_page = 0;  // the console's output code page (0 where none)
};

// On Windows the user's display language and the console's output code page;
// natively the display language is never asked, and never Japanese.
PfConsole pf_console();

inline constexpr unsigned kCodePageShiftJis = 932;
inline constexpr unsigned kCodePageUtf8 = 65001;

// Writes `utf8` to standard output in `code_page` (kCodePageShiftJis or
// kCodePageUtf8), on Windows with CR LF line ends. Returns false, having
// written nothing, where a character has no code in that code page or the
// text is not UTF-8; natively there is only UTF-8.
bool pf_put_text(const char* utf8, unsigned code_page);
