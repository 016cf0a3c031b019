/*
 * Turns plain arguments into one line of exchange text per call and hands it to tf_printf for
 * run.fpw, which the caller must have open. The writers check no argument and depend on no order
 * of calls; SL4out alone also looks at run.isTest. Formats end in a bare \n, and the CR is added
 * below them. The space some put before it is part of the expected bytes.
 */
#include "exchange/other_records.h"

#include <cmath>

#include "platform/textfile.h"
#include "state/state.h"

// The squares drop the sign, so swapping the points changes nothing: (0, 0) to (3, 4) gives sqrt(9
// + 16) = 5. Differences beyond about 1e154 overflow to infinity when squared.
double LengSen(double x1, double y1, double x2, double y2) {
  double dx = x2 - x1;
  double dy = y2 - y1;
  return std::sqrt(dx * dx + dy * dy);
}

void Ten(double x, double y) { tf_printf(run.fpw, "pt %.12f %.12f \n", x, y); }

void Lcout(int n) { tf_printf(run.fpw, "lc%d \n", n); }

void Ltout(int n) { tf_printf(run.fpw, "lt%d \n", n); }

void SRGBout(int red, int green, int blue) {
  // Each part must lie in 0 to 255, or it carries into its neighbour: 1, 2, 255 gives 0102ff, but
  // a blue of 256 would print as 000100.
  unsigned rgb = static_cast<unsigned>(red) * 65536u + static_cast<unsigned>(green) * 256u +
                 static_cast<unsigned>(blue);
  tf_printf(run.fpw, "lc10 #%06x\n", rgb);
}

// Takes the colour already packed. %06x sets a least width and cuts nothing off, so 0xabcdef1
// comes out with seven digits.
void S16RGBout(int rgb) { tf_printf(run.fpw, "lc10 #%06x\n", static_cast<unsigned>(rgb)); }

void SL2out(double a, double b, double c, double d) {
  tf_printf(run.fpw, "sl %.12f %.12f %.12f %.12f\n", a, b, c, d);
}

void SL3out(double a, double b, double c, double d, double e, double f) {
  tf_printf(run.fpw, "sl %.12f %.12f %.12f %.12f %.12f %.12f\n", a, b, c, d, e, f);
}

void SL4out(double a, double b, double c, double d, double e, double f, double g, double h) {
  if (run.isTest == 1)
    tf_printf(run.fpw, "sl %.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f\n", a, b, c, d, e, f, g, h);
  else
    tf_printf(run.fpw, "sl %.12f %.12f %.12f %.12f %.12f %.12f %.12f %.12f\n", a, b, c, d, e, f, g, h);
}

void SCout(double a, double b, double c, double d, double e, double f, double g, double h) {
  tf_printf(run.fpw, "sc %.10f %.10f %.10f %.10f %.10f %.10f %.10f %.2f\n", a, b, c, d, e, f, g, h);
}

void SEout(double a, double b, double c, double d, double e, double f, double g, double h) {
  tf_printf(run.fpw, "se %.10f %.10f %.10f %.10f %.10f %.10f %.10f %.2f\n", a, b, c, d, e, f, g, h);
}

void SOout(double a, double b, double c, double d, double e, double f, double g, double h) {
  tf_printf(run.fpw, "so %.10f %.10f %.10f %.10f %.10f %.10f %.10f %.2f\n", a, b, c, d, e, f, g, h);
}

void Cnout(int n) { tf_printf(run.fpw, "cn%d \n", n); }

// The quote before the text is never closed: the text runs to the end of the line, so a line break
// inside it would start another record.
void MojiOutS(double x, double y, const char* text) {
  tf_printf(run.fpw, "ch %.6f %.6f 3 0 \"%s\n", x, y, text);
}

void MojiOutSD(double x, double y, double value, const char* text) {
  tf_printf(run.fpw, "ch %.6f %.6f 3 0 \"%s %.2f\n", x, y, text, value);
}

void MojiOutD1(double x, double y, int n) { tf_printf(run.fpw, "ch %.6f %.6f 3 0 \"%d\n", x, y, n); }

void MojiOutD2(double x, double y, int first, int second) {
  tf_printf(run.fpw, "ch %.6f %.6f 3 0 \"%d,%d\n", x, y, first, second);
}

void Kci(double x, double y, double r) { tf_printf(run.fpw, "ci %.12f %.12f %.12f \n", x, y, r); }
