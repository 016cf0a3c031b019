/* The file operations of chamfer's flow with nothing done to the bytes: the
 * exchange file renamed in three steps, copied whole to the work file, the
 * work file emptied, the exchange file read again while half of it (the share
 * of copied lines in the bench's file) is written to the work file, the work
 * file put in its place (removed and renamed, as the C library's rename does
 * not replace a file on Windows). What the program would cost if its own work
 * were free: the bench prints it beside the floor as the limit of a goal. */
#include <stdio.h>

static char buf[32 * 1024];

static int pass(const char *from, const char *to, int half) {
  FILE *in = fopen(from, "rb");
  FILE *out = fopen(to, "wb");
  size_t got;
  int ok = in != NULL && out != NULL;
  if (ok) {
    setvbuf(in, NULL, _IONBF, 0);
    setvbuf(out, NULL, _IONBF, 0);
    while ((got = fread(buf, 1, sizeof buf, in)) > 0)
      if (fwrite(buf, 1, half ? got / 2 : got, out) != (half ? got / 2 : got)) ok = 0;
  }
  if (in != NULL) fclose(in);
  if (out != NULL && fclose(out) != 0) ok = 0;
  return ok;
}

int main(void) {
  return rename("jwc_temp.txt", "JWC_x2x2.$$") == 0 && rename("JWC_x2x2.$$", "JWC_x2x2.$$$") == 0 &&
                 rename("JWC_x2x2.$$$", "JWC_TEMP.TXT") == 0 && pass("JWC_TEMP.TXT", "JWC_TEMP.$$$", 0) &&
                 pass("JWC_TEMP.TXT", "JWC_TEMP.$$$", 1) && remove("JWC_TEMP.TXT") == 0 &&
                 rename("JWC_TEMP.$$$", "JWC_TEMP.TXT") == 0
             ? 0
             : 1;
}
