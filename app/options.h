// Command-line options.
#pragma once

// Applies one argument that begins with '-' or '/': the letter after it
// (either case) picks the option, the rest is its value. Unknown letters are
// reported on standard error; from test level 3 on, every option is traced.
void opt(const char* arg);
