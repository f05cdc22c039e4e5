// Our functions under the C library's names, so that they win over the C library's in every
// executable linked with this folder: our code's calls, glm's and Bullet's headers inlined into
// it, and Debian's shared Bullet libraries, whose imports the executable exports (README.md).
// <cmath> stays out: its declarations of these names would clash with the ones here.
#include "platform/maths/Maths.h"

// NOLINTBEGIN(readability-identifier-naming, misc-use-internal-linkage): the C library's names
extern "C" {

float sinf(float x) {
    return tb::maths::Sin(x);
}

float cosf(float x) {
    return tb::maths::Cos(x);
}

void sincosf(float x, float* s, float* c) {
    tb::maths::SinCos(x, s, c);
}

float tanf(float x) {
    return tb::maths::Tan(x);
}

float atanf(float x) {
    return tb::maths::Atan(x);
}

float atan2f(float y, float x) {
    return tb::maths::Atan2(y, x);
}

float asinf(float x) {
    return tb::maths::Asin(x);
}

float acosf(float x) {
    return tb::maths::Acos(x);
}

float expf(float x) {
    return tb::maths::Exp(x);
}

float exp2f(float x) {
    return tb::maths::Exp2(x);
}

float logf(float x) {
    return tb::maths::Log(x);
}

float log2f(float x) {
    return tb::maths::Log2(x);
}

float powf(float x, float y) {
    return tb::maths::Pow(x, y);
}

}  // extern "C"
// NOLINTEND(readability-identifier-naming, misc-use-internal-linkage)
