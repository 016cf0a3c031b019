/* The copy of the floor and the flow programs: `from` to `to` in binary mode
 * through a 32 KiB buffer of its own with fread and fwrite, the runtime's
 * buffering turned off as chamfer turns it off. With `half` set, only the
 * first half of every block read is written. `settle`, when given, is done to
 * the written file once all of it is written, before it is closed. Returns 1
 * when all went well. */
#include <stdio.h>

static char buf[32 * 1024];

static int copy(const char *from, const char *to, int half, int (*settle)(FILE *)) {
  FILE *in = fopen(from, "rb");
  FILE *out = fopen(to, "wb");
  size_t got;
  int ok = in != NULL && out != NULL;
  if (ok) {
    setvbuf(in, NULL, _IONBF, 0);
    setvbuf(out, NULL, _IONBF, 0);
    while ((got = fread(buf, 1, sizeof buf, in)) > 0) {
      size_t put = half ? got / 2 : got;
      if (fwrite(buf, 1, put, out) != put) ok = 0;
    }
    if (ferror(in)) ok = 0;
    if (ok && settle != NULL && !settle(out)) ok = 0;
  }
  if (in != NULL) fclose(in);
  if (out != NULL && fclose(out) != 0) ok = 0;
  return ok;
}
