#pragma once
// Numbers as scripts write them: decimal only (3, -0.5, 1e-3). Whether a number was written
// as an integer is kept, so `pref int KEY 3` and an int field can refuse `3.0`, while a float
// field still takes `3`.
#include <string>
#include <string_view>

namespace tb::scenario {

struct Number {
    double value = 0;
    // Written without '.' or exponent; then value is a whole number in int range.
    bool isInteger = false;

    int AsInt() const { return static_cast<int>(value); }
    friend bool operator==(const Number&, const Number&) = default;
};

enum class NumberStatus { Ok, Malformed, OutOfRange };

// Accepts -?DIGITS(.DIGITS)?([eE][+-]?DIGITS)? and nothing else: no '+', hex, inf or nan.
// Integers must fit an int; other numbers a finite double.
NumberStatus ParseNumber(std::string_view word, Number& out);

// Integers without a fraction, other numbers always with one ("3.0"), so the text parses
// back to the same Number.
std::string ToString(const Number& number);

}  // namespace tb::scenario
