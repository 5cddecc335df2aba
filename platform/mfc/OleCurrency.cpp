/*
 * Does fixed-point arithmetic on a 64-bit count of ten-thousandths, with no floating-point step.
 * Each arithmetic operator works on the raw counts and hands its result to Checked, which settles
 * amount and status together, so an operand that is not valid makes the result invalid. Text
 * conversion in both directions is left to OLE Automation under the caller's locale and flags.
 */
#include "platform/mfc/OleCurrency.h"

#include <limits.h>

namespace
{
// Steps in one unit: 12 units and 3400 fractional steps make 12 * 10000 + 3400 = 123400, that is
// 12.34.
const LONGLONG kScale = 10000;

// A result outside the 64-bit range makes the value invalid.
COleCurrency Checked(bool overflow, LONGLONG value, bool bothValid)
{
    // Overflow resets the amount to 0. An operand that is not valid, null included, changes only
    // the status, and the computed amount stays.
    COleCurrency result;
    result.m_cur.int64 = overflow ? 0 : value;
    result.m_status = (overflow || !bothValid) ? COleCurrency::invalid : COleCurrency::valid;
    return result;
}
} // namespace

COleCurrency::COleCurrency() : m_status(valid)
{
    m_cur.int64 = 0;
}

COleCurrency::COleCurrency(CURRENCY value) : m_cur(value), m_status(valid)
{
}

COleCurrency::COleCurrency(long units, long fractionalUnits) : m_status(valid)
{
    SetCurrency(units, fractionalUnits);
}

void COleCurrency::SetCurrency(long units, long fractionalUnits)
{
    LONGLONG whole = 0;
    // The parts are simply added, so a negative amount needs both negative: -1 and -5000 give
    // -15000, that is -1.5.
    if (__builtin_mul_overflow((LONGLONG)units, kScale, &whole) ||
        __builtin_add_overflow(whole, (LONGLONG)fractionalUnits, &m_cur.int64))
    {
        m_cur.int64 = 0;
        m_status = invalid;
        return;
    }
    m_status = valid;
}

bool COleCurrency::ParseCurrency(LPCWSTR text, DWORD flags, LCID lcid)
{
    CURRENCY value;
    if (!text || FAILED(::VarCyFromStr(const_cast<LPOLESTR>(text), lcid, flags, &value)))
    {
        // A failed parse also drops the earlier amount, so no old number is left behind the
        // invalid status.
        m_cur.int64 = 0;
        m_status = invalid;
        return false;
    }
    m_cur = value;
    m_status = valid;
    return true;
}

CString COleCurrency::Format(DWORD flags, LCID lcid) const
{
    if (m_status != valid)
        return CString();
    VARIANT source;
    ::VariantInit(&source);
    // Wrapped as a currency variant so that Automation writes the text by locale. The string is
    // copied into result before VariantClear frees it.
    V_VT(&source) = VT_CY;
    V_CY(&source) = m_cur;
    VARIANT text;
    ::VariantInit(&text);
    CString result;
    if (SUCCEEDED(::VariantChangeTypeEx(&text, &source, lcid, (USHORT)flags, VT_BSTR)))
        result = V_BSTR(&text);
    ::VariantClear(&text);
    return result;
}

COleCurrency COleCurrency::operator+(const COleCurrency& other) const
{
    LONGLONG sum = 0;
    bool overflow = __builtin_add_overflow(m_cur.int64, other.m_cur.int64, &sum);
    return Checked(overflow, sum, m_status == valid && other.m_status == valid);
}

COleCurrency COleCurrency::operator-(const COleCurrency& other) const
{
    LONGLONG difference = 0;
    bool overflow = __builtin_sub_overflow(m_cur.int64, other.m_cur.int64, &difference);
    return Checked(overflow, difference, m_status == valid && other.m_status == valid);
}

COleCurrency COleCurrency::operator-() const
{
    return Checked(m_cur.int64 == LLONG_MIN, -m_cur.int64, m_status == valid);
}

COleCurrency COleCurrency::operator*(long factor) const
{
    // The factor is a plain number, so no rescaling follows: 12.5 times 3 is 125000 * 3 = 375000,
    // that is 37.5.
    LONGLONG product = 0;
    bool overflow = __builtin_mul_overflow(m_cur.int64, (LONGLONG)factor, &product);
    return Checked(overflow, product, m_status == valid);
}

// Integer division drops the remainder toward zero: 1 divided by 3 is 10000 / 3 = 3333, that is
// 0.3333.
COleCurrency COleCurrency::operator/(long divisor) const
{
    // Dividing by zero gives an invalid value, not a crash.
    if (divisor == 0)
        return Checked(true, 0, false);
    return Checked(m_cur.int64 == LLONG_MIN && divisor == -1, m_cur.int64 / divisor, m_status == valid);
}
