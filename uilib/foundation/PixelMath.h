// Pixel arithmetic that stays correct when sizes or ranges come from outside (saved states,
// program calls, "no limit" sizes of 0x7FFFFFFF): sums, differences and scalings are taken in 64
// bits and saturated to the 32-bit range.
#pragma once

#include <climits>

inline int WVPSaturate(long long value)
{
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

inline int WVPAddPixels(int a, int b)
{
    return WVPSaturate(static_cast<long long>(a) + b);
}

// number * numerator / denominator rounded to the nearest as MulDiv does, without its 32-bit limit
// on the denominator; -1 for a denominator of 0, as MulDiv answers.
inline int WVPMulDiv(long long number, long long numerator, long long denominator)
{
    if (denominator == 0)
        return -1;
    const long double exact = static_cast<long double>(number) * numerator / denominator;
    if (exact >= INT_MAX)
        return INT_MAX;
    if (exact <= INT_MIN)
        return INT_MIN;
    return static_cast<int>(exact < 0 ? exact - 0.5L : exact + 0.5L);
}
