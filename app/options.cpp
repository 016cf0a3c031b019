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

// Notes an option whose value is out of range, and why, for the trace: the
// setting keeps what it had.
void ignore(const char* arg, const char* why) {
  if (run.ignoredCount >= kIgnoredMax) return;
  IgnoredOption& o = run.ignored[run.ignoredCount++];
  std::snprintf(o.text, sizeof o.text, "%s", arg);
  o.why = why;
}

// A size's value: its absolute value when below `below`, otherwise noted as
// ignored. False when ignored.
bool take_size(const char* arg, const char* value, double below, const char* too_large, double& size) {
  double v = std::fabs(atof_text(value));
  if (v < below) {
    size = v;
    return true;
  }
  ignore(arg, std::isnan(v) ? "not a number" : too_large);
  return false;
}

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
      if (has_value)
        take_size(arg, value, 20.0, "20 or more: /g takes widths up to 200, divided by the layer group's scale",
                  run.Men);
      break;
    case 'g':
      if (has_value) take_size(arg, value, 200.0, "200 or more", run.GMen);
      break;
    case 'j':  // two legs: the value is the second
      if (has_value && atof_text(value) == 0.0) run.JMen = 0.0;
      else if (has_value) take_size(arg, value, 200.0, "200 or more", run.JMen);
      break;
    case 'v': {  // a leg and an angle, in degrees
      double angle = std::fabs(atof_text(value));
      if (has_value && angle == 0.0) run.VAngle = 0.0;
      else if (has_value && angle < 180.0) run.VAngle = angle;
      else if (has_value) ignore(arg, std::isnan(angle) ? "not a number" : "not below 180 degrees");
      break;
    }
    case 'z':  // every outline closed
      run.isClose = switched_on(value);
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
