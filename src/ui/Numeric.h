#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace ui {

// The 16- and 32-bit scalars the controls are written in. Arithmetic that leaves
// their range is an error the caller sees, never a silent wrap.
using Integer = std::int16_t;
using Long = std::int32_t;

class OverflowError : public std::overflow_error {
public:
    using std::overflow_error::overflow_error;
};

// A number that names no row (or no element) of a list.
class IndexError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// The one rounding rule of the program: to the nearest integer, halves to even.
long long roundHalfEven(double value);

template <typename T> T checkedCast(long long value)
{
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        throw OverflowError("Overflow: " + std::to_string(value) + " is out of range");
    return static_cast<T>(value);
}

// Conversion of a fractional number to an Integer or Long: rounded half to even, range-checked.
Integer toInteger(double value);
Long toLong(double value);

inline Integer addInteger(long long a, long long b) { return checkedCast<Integer>(a + b); }
inline Integer subInteger(long long a, long long b) { return checkedCast<Integer>(a - b); }
inline Long addLong(long long a, long long b) { return checkedCast<Long>(a + b); }
inline Long subLong(long long a, long long b) { return checkedCast<Long>(a - b); }
inline Long mulLong(long long a, long long b) { return checkedCast<Long>(a * b); }

} // namespace ui
