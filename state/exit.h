// How a run ends: the exit statuses, what each tells the host, and the one
// way out of the run with a message.
#pragma once

inline constexpr int kExitDone = 0;           // finished: the result is in "JWC_TEMP.TXT"
                                              // (a refused outline too)
inline constexpr int kExitResultFailed = 1;   // the result could not be made: the work file
                                              // could not be written, the exchange file is over
                                              // the line limit or could not be read again; the
                                              // input stays in "JWC_TEMP.TXT"
inline constexpr int kExitStagingFailed = -1; // the exchange file could not be taken in
                                              // (another run holds the folder, no file, a
                                              // rename or the staging copy failed) or the
                                              // result could not be put back; the input stays
                                              // whole

// Ends the run: writes `format` with `name` to standard error and exits with
// `status`, one of the three above.
[[noreturn]] void fail(int status, const char* format, const char* name);
