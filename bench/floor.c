/* The floor of the benchmark: what a program pays that reads and writes the
 * exchange file's bytes itself. It copies jwc_temp.txt three times (to
 * floor.1, floor.1 to floor.2, floor.2 to floor.3) in binary mode through a
 * 32 KiB buffer of its own with fread and fwrite, the runtime's buffering
 * turned off as chamfer turns it off. Built by bench.py as chamfer is built:
 * natively with cc -O2, and as a static MinGW-w64 .exe run under Wine. */
#include <stdio.h>

static char buf[32 * 1024];

static int copy(const char *from, const char *to) {
  FILE *in = fopen(from, "rb");
  FILE *out = fopen(to, "wb");
  size_t got;
  int ok = in != NULL && out != NULL;
  if (ok) {
    setvbuf(in, NULL, _IONBF, 0);
    setvbuf(out, NULL, _IONBF, 0);
    while ((got = fread(buf, 1, sizeof buf, in)) > 0)
      if (fwrite(buf, 1, got, out) != got) ok = 0;
    if (ferror(in)) ok = 0;
  }
  if (in != NULL) fclose(in);
  if (out != NULL && fclose(out) != 0) ok = 0;
  return ok;
}

int main(void) {
  return copy("jwc_temp.txt", "floor.1") && copy("floor.1", "floor.2") && copy("floor.2", "floor.3")
             ? 0
             : 1;
}
