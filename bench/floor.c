/* The floor of the benchmark: what a program pays that reads and writes the
 * exchange file's bytes itself. It copies jwc_temp.txt three times (to
 * floor.1, floor.1 to floor.2, floor.2 to floor.3) as copy.h copies. Built by
 * bench.py as chamfer is built: natively with cc -O2, and as a static
 * MinGW-w64 .exe run under Wine. */
#include "copy.h"

int main(void) {
  int ok = copy("jwc_temp.txt", "floor.1", 0, NULL) && copy("floor.1", "floor.2", 0, NULL) &&
           copy("floor.2", "floor.3", 0, NULL);
  return ok ? 0 : 1;
}
