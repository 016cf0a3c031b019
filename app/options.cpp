#include "app/options.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "exchange/scan.h"
#include "state/state.h"

namespace {

// A switch's value, read as /c's width is: none, or a number other than 0,
// turns it on; one that reads as 0 ("0", "x") turns it off.
bool switched_on(const char* value) { return value[0] == '\0' || atof_text(value) != 0.0; }

}  // namespace

void opt(const char* arg) {
  char letter = arg[0] != '\0' ? arg[1] : '\0';
  if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
  const char* value = letter != '\0' ? arg + 2 : arg + std::strlen(arg);
  bool has_value = value[0] != '\0';

  switch (letter) {
    case 'a':
      run.wSCLR = has_value ? atoi_text(value) % 9 : 7;
      break;
    case 'c':
      if (has_value) {
        double width = std::fabs(atof_text(value));
        if (width < 20.0) run.Men = width;
      }
      break;
    case 'g':
      if (has_value) {
        double width = std::fabs(atof_text(value));
        if (width < 200.0) run.GMen = width;
      }
      break;
    case 't':
      run.isTest = 0;
      if (!has_value) return;
      if (value[0] >= '1' && value[0] <= '6') run.isTest = value[0] - '0';
      break;
    case 'l':
      run.isLeg = switched_on(value);
      break;
    case 'p':
      run.isPartial = switched_on(value);
      break;
    case 'r':
      run.isReason = switched_on(value);
      break;
    case 'k':  // "kado", the corner: rounded
      run.isRound = switched_on(value);
      break;
    case 'b': case 'd': case 'e': case 'f': case 'h': case 'm':
    case 'n': case 'o': case 's': case 'u': case 'w':
      break;  // accepted, with no effect on the run
    default:
      std::fprintf(stderr, "\n illegal Option.\n");
      break;
  }

  if (traces_options()) {
    std::printf("# --- command line option ---------------\n");
    std::printf("# --- wSCLR=(%d)\n", run.wSCLR);
  }
}
