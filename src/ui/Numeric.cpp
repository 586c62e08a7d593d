#include "ui/Numeric.h"

#include <cmath>

namespace ui {

long long roundHalfEven(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > 9.0e18)
        throw OverflowError("Overflow: the number is out of range");
    return static_cast<long long>(std::nearbyint(value)); // default rounding mode is to nearest, ties to even
}

Integer toInteger(double value) { return checkedCast<Integer>(roundHalfEven(value)); }
Long toLong(double value) { return checkedCast<Long>(roundHalfEven(value)); }

} // namespace ui
