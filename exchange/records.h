// The records the program's run writes into the work file, every line ending
// in CR LF on disk. Each writer is one formatted write to run.fpw, except
// IniZokusei, which makes up to four: the text line, the four attribute lines
// in one, and the pen line, each only when it applies. The rest of the
// format's record set is in other_records.h.
#pragma once

// Writes the segment record from (x1, y1) to (x2, y2). The chamfer draws
// every side and every cut line with it.
void Sen(double x1, double y1, double x2, double y2);

// Writes the arc record "ci": the centre (a, b), the radius c, the start
// angle d and the end angle e in degrees (counter-clockwise from the x axis,
// the arc drawn counter-clockwise from d to e), the flatness f (1 for a
// circle's arc) and the tilt g. Round corners are drawn with it.
void Kdci(double a, double b, double c, double d, double e, double f, double g);

// Writes the two lines that tell the host its points could not be chamfered;
// with a `reason` (Shift_JIS, one line), a line that gives it between them.
void ChamferFailOut(const char* reason = nullptr);

// Writes the line that tells the host its exchange file has more than `max` lines.
void LineLimitOut(unsigned max);

// Writes the host's initial attributes back, so that it ends with the
// attributes it started with. The last thing written in every result.
void IniZokusei();
