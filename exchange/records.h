// The records the program writes into the work file: each writer is one
// formatted write to run.fpw, every line ending in CR LF on disk.
#pragma once

// Writes the segment record from (x1, y1) to (x2, y2). The chamfer draws
// everything with it.
void Sen(double x1, double y1, double x2, double y2);

// Writes the two lines that tell the host its points could not be chamfered.
void ChamferFailOut();

// Writes the line that tells the host its exchange file has more than `max` lines.
void LineLimitOut(unsigned max);

// Writes the host's initial attributes back, so that it ends with the
// attributes it started with. The last thing written in every result.
void IniZokusei();

// The distance from (x1, y1) to (x2, y2). Writes nothing.
double LengSen(double x1, double y1, double x2, double y2);

// Writers of the other record kinds of the exchange file.
void Ten(double x, double y);
void Lcout(int n);
void Ltout(int n);
void SRGBout(int red, int green, int blue);
void S16RGBout(int rgb);
void SL2out(double a, double b, double c, double d);
void SL3out(double a, double b, double c, double d, double e, double f);
void SL4out(double a, double b, double c, double d, double e, double f, double g, double h);
void SCout(double a, double b, double c, double d, double e, double f, double g, double h);
void SEout(double a, double b, double c, double d, double e, double f, double g, double h);
void SOout(double a, double b, double c, double d, double e, double f, double g, double h);
void Cnout(int n);
void MojiOutS(double x, double y, const char* text);
void MojiOutSD(double x, double y, double value, const char* text);
void MojiOutD1(double x, double y, int n);
void MojiOutD2(double x, double y, int first, int second);
void Kci(double x, double y, double r);
void Kdci(double a, double b, double c, double d, double e, double f, double g);
