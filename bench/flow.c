/* The file operations of chamfer's flow with nothing done to the bytes: the
 * exchange file renamed in three steps, copied whole to the work file, the
 * work file emptied, the exchange file read again while half of it (the share
 * of copied lines in the bench's file) is written to the work file, the work
 * file put in its place (removed and renamed, as the C library's rename does
 * not replace a file on Windows). What the program would cost if its own work
 * were free: the bench prints it beside the floor as the limit of a goal. */
#include "copy.h"

int main(void) {
  return rename("jwc_temp.txt", "JWC_x2x2.$$") == 0 && rename("JWC_x2x2.$$", "JWC_x2x2.$$$") == 0 &&
                 rename("JWC_x2x2.$$$", "JWC_TEMP.TXT") == 0 && copy("JWC_TEMP.TXT", "JWC_TEMP.$$$", 0) &&
                 copy("JWC_TEMP.TXT", "JWC_TEMP.$$$", 1) && remove("JWC_TEMP.TXT") == 0 &&
                 rename("JWC_TEMP.$$$", "JWC_TEMP.TXT") == 0
             ? 0
             : 1;
}
