// The rest of the exchange format's record set: writers for the record kinds
// the program itself never writes, and LengSen. The program's run calls none
// of them; they are kept, with their tests, so that the whole set of records
// the format knows is written in one way, and ready for any use of it. Each
// writer is one formatted write to run.fpw, every line ending in CR LF on
// disk.
#pragma once

// The distance from (x1, y1) to (x2, y2). Writes nothing.
double LengSen(double x1, double y1, double x2, double y2);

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
