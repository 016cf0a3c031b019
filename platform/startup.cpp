// Start-up behaviour of the Windows build. Linked into the program itself (not
// a library), so that the runtime's start-up code sees it.
#ifdef __MINGW32__
// Expand '*' and '?' in command-line arguments into the matching file names,
// as Windows console programs of the host's world do.
extern "C" {
extern int _dowildcard;
int _dowildcard = -1;
}
#endif
