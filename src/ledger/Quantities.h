#pragma once
#include "common/NumberFormat.h"
#include "common/TypedNumber.h"

#include <algorithm>
#include <cmath>

namespace morvane {

// The sum of two quantities as the user would write it. A typed quantity carries at most fifteen
// significant digits; what binary fractions add beyond them is noise (13 - 12.4 is
// 0.5999999999999996, 10.125 - 10.13 is -0.00499999999999901). For figures read back as stored,
// which books kept under a finer pattern may hold past the quantity pattern in force.
inline double exactSum(double a, double b)
{
    const double magnitude = std::max({std::fabs(a), std::fabs(b), 1.0});
    const int decimals = std::clamp(MaxSignificantDigits - int(std::ceil(std::log10(magnitude))), 0, MaxSignificantDigits);
    const double sum = roundDecimals(a + b, decimals);
    return sum == 0 ? 0.0 : sum; // never -0
}

} // namespace morvane
