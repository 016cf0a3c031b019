#include "exchange/records.h"

#include "geometry/written.h"
#include "state/state.h"

// The host's messages are Shift_JIS (code page 932).
// "ポイント間隔が短くて、面取りできません": the points lie too close to chamfer.
#define SJIS_TOO_CLOSE                                                                  \
  "\x83\x7C\x83\x43\x83\x93\x83\x67\x8A\xD4\x8A\x75\x82\xAA\x92\x5A\x82\xAD\x82\xC4" \
  "\x81\x41\x96\xCA\x8E\xE6\x82\xE8\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1"
// "要素数オーバー": too many elements.
#define SJIS_TOO_MANY "\x97\x76\x91\x66\x90\x94\x83\x49\x81\x5B\x83\x6F\x81\x5B"

void Sen(double x1, double y1, double x2, double y2) {
  tf_printf(run.fpw, " %s %s %s %s \n", record_real(x1).text, record_real(y1).text, record_real(x2).text,
            record_real(y2).text);
}

void Kdci(double a, double b, double c, double d, double e, double f, double g) {
  tf_printf(run.fpw, "ci %s %s %s %s %s %s %s \n", record_real(a).text, record_real(b).text, record_real(c).text,
            record_real(d).text, record_real(e).text, record_real(f).text, record_real(g).text);
}

void ChamferFailOut(const char* reason) {
  if (reason == nullptr)
    tf_printf(run.fpw, "h# TOBARIKU " SJIS_TOO_CLOSE "------ \n"
                       "he TOBARIKU " SJIS_TOO_CLOSE "------ \n");
  else
    tf_printf(run.fpw, "h# TOBARIKU " SJIS_TOO_CLOSE "------ \n"
                       "h# %s\n"
                       "he TOBARIKU " SJIS_TOO_CLOSE "------ \n", reason);
}

void LineLimitOut(unsigned max) { tf_printf(run.fpw, "he  " SJIS_TOO_MANY "    MAX=%u\n", max); }

void IniZokusei() {
  // At most one of the text lines applies: a first "cn0" record sets both the
  // size and MOJISi = 0, a first numbered one only MOJISi.
  if (run.MOJIWi > 0.0)
    tf_printf(run.fpw, "cn0 %.2f %.2f %.2f %d\n", run.MOJIWi, run.MOJIHi, run.MOJIDi, run.MOJICi);
  if (run.MOJISi != 0 && run.MOJISi <= 10) tf_printf(run.fpw, "cn%d\n", run.MOJISi);
  tf_printf(run.fpw, "lg%x\nly%x\nlt%d\nlc%d\n", static_cast<unsigned>(run.GROUPi),
            static_cast<unsigned>(run.LAYERi), run.TYPEi, run.COLORi);
  if (run.TENSi <= 9) tf_printf(run.fpw, "pn%d\n", run.TENSi);
}
