/*
 * Prints the message first, since std::exit never returns.
 */
#include "state/exit.h"

#include <cstdio>
#include <cstdlib>

// `format` may convert one argument at most, with %s.
void fail(int status, const char* format, const char* name) {
  std::fprintf(stderr, format, name);
  std::exit(status);
}
