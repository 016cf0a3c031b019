/* The least a console program costs to start and end: the benchmark's
 * yardstick for chamfer on a typical exchange file. Built like floor.c. */
#include <stdio.h>

int main(void) {
  puts("hello, world");
  return 0;
}
