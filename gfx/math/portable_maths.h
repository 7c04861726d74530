#pragma once

// sin, cos, atan, atan2, acos and hypot for single-precision arguments, made of
// nothing but + - * / and sqrt in double precision, which IEEE 754 rounds the
// same way everywhere. The C libraries' own functions differ from one another
// in the last bit on a few percent of inputs; these give the same float on
// every machine and compiler, within a unit or two of the exact value.
float portableSin(float x);
float portableCos(float x);
float portableAtan(float x);
float portableAtan2(float y, float x);
float portableAcos(float x);
float portableHypot(float x, float y);
