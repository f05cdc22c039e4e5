#pragma once

// The elementary float functions, the same bits on every build (README.md says why). The C
// names in CNames.cpp call these; code calls std::sin and friends as usual.
namespace tb::maths {

float Sin(float x);
float Cos(float x);
void SinCos(float x, float* s, float* c);
float Tan(float x);
float Atan(float x);
float Atan2(float y, float x);
float Asin(float x);
float Acos(float x);
float Exp(float x);
float Exp2(float x);
float Log(float x);
float Log2(float x);
float Pow(float x, float y);

}  // namespace tb::maths
