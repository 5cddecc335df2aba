/*
 * Reads the number at the start of a wide text with loops of its own. Each reader turns a null
 * text away, lets ReadSign pass the white space and the sign, then walks the digits and ignores
 * whatever follows them.
 */
#include "app/core/TextNumbers.h"

#include <climits>
#include <cmath>

namespace
{
bool IsSpace(WCHAR c)
{
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}

// Skips white space and reads a sign; returns the position after them.
const WCHAR* ReadSign(const WCHAR* p, bool* negative)
{
    while (IsSpace(*p))
        ++p;
    *negative = *p == L'-';
    if (*p == L'-' || *p == L'+')
        ++p;
    return p;
}
} // namespace

int ReadLeadingInt(const WCHAR* text)
{
    if (!text)
        return 0;
    bool negative = false;
    const WCHAR* p = ReadSign(text, &negative);
    long long value = 0;
    for (; IsDecimalDigit(*p); ++p)
    {
        value = value * 10 + (*p - L'0');
        // The limit is one above INT_MAX so that "-2147483648" comes out exactly; a positive value
        // is cut to INT_MAX further down.
        if (value > (long long)INT_MAX + 1)
            value = (long long)INT_MAX + 1; // saturate instead of overflowing
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return (int)value;
}

double ReadLeadingFloat(const WCHAR* text)
{
    if (!text)
        return 0.0;
    bool negative = false;
    const WCHAR* p = ReadSign(text, &negative);
    double value = 0.0;
    for (; IsDecimalDigit(*p); ++p)
        value = value * 10.0 + (*p - L'0');
    if (*p == L'.')
    {
        double scale = 0.1;
        for (++p; IsDecimalDigit(*p); ++p, scale /= 10.0)
            value += (*p - L'0') * scale;
    }
    // An "e" counts only with a digit after it or after its sign, so "2em" reads as 2.
    if ((*p == L'e' || *p == L'E') &&
        (IsDecimalDigit(p[1]) || ((p[1] == L'-' || p[1] == L'+') && IsDecimalDigit(p[2]))))
    {
        bool expNegative = false;
        p = ReadSign(p + 1, &expNegative);
        int exponent = 0;
        // Digits past this size are dropped, so the int cannot overflow.
        for (; IsDecimalDigit(*p); ++p)
            exponent = exponent < 10000 ? exponent * 10 + (*p - L'0') : exponent;
        value *= std::pow(10.0, expNegative ? -exponent : exponent);
    }
    return negative ? -value : value;
}

bool StartsWithNumber(const WCHAR* text)
{
    if (!text)
        return false;
    bool negative = false;
    const WCHAR* p = ReadSign(text, &negative);
    // ".5" counts as a number, a lone "." or "-" does not.
    return IsDecimalDigit(*p) || (*p == L'.' && IsDecimalDigit(p[1]));
}
