// The program's own help and version, for a person at the command line.
#pragma once

#include "platform/console.h"

enum class HelpRequest { kNone, kUsage, kVersion };

// What one command-line word asks for: exactly "/?", "-?", "/help", "-help"
// or "--help" the usage, exactly "--version" the version, anything else
// nothing ("/h" with any other value, "/HELP" too, is the accepted /h).
HelpRequest help_request(const char* word);

// The first word after the program's name on a Windows command line (as the
// process received it, before the start-up expands wildcards) that asks for
// help or the version. Words are split at blanks and tabs outside double
// quotes; the quotes themselves are not part of a word.
HelpRequest help_request_in_command_line(const char* line);

// The usage, in English and in Japanese (UTF-8, to be written as the
// console shows it); every line fits an 80-column console.
extern const char kUsageEnglish[];
extern const char kUsageJapanese[];

// The text the usage is printed in, and its code page.
enum class UsageText { kEnglish, kShiftJis, kUtf8 };

// Japanese where the user's display language is Japanese and the output can
// show it: Shift_JIS to a file or a pipe and on a console in code page 932,
// UTF-8 on a console in code page 65001. English otherwise.
UsageText usage_text(const PfConsole& console);

// When an argument asks for help or the version, prints the usage (in the
// text usage_text gives for the console) or "chamfer VERSION" on standard
// output and ends the program with status 0, before any file is looked at.
// Otherwise returns, and the run goes on.
// On Windows the words are taken from the command line as typed: the
// start-up's wildcard expansion would turn "/?" into "/a" where the drive's
// root holds a file named "a" (and "-?" likewise in the current folder).
void answer_help_or_version(int argc, char** argv);
