// COleCurrency: an OLE currency value (a 64-bit count of ten-thousandths) with a validity
// status, for the library's property exchange and sorting.
#pragma once

#include "platform/mfc/Afx.h"
#include "platform/mfc/String.h"

#include <oleauto.h>

// Amount and status are separate public fields, and writing one does not adjust the other.
// Arithmetic and equality take the status into account; the conversion to CURRENCY and the
// ordering operators do not.
class COleCurrency
{
  public:
    enum CurrencyStatus
    {
        valid = 0,
        invalid = 1,
        // No operation of the class produces this status by itself; it comes in through SetStatus
        // or the public field, and arithmetic turns it into invalid.
        null = 2
    };

    COleCurrency();
    COleCurrency(CURRENCY value);
    // Whole units and ten-thousandths (both with the same sign).
    COleCurrency(long units, long fractionalUnits);

    CURRENCY m_cur;
    CurrencyStatus m_status;

    CurrencyStatus GetStatus() const
    {
        return m_status;
    }
    // Leaves the amount as it is, so marking a value null does not zero it.
    void SetStatus(CurrencyStatus status)
    {
        m_status = status;
    }
    void SetCurrency(long units, long fractionalUnits);
    operator CURRENCY() const
    {
        return m_cur;
    }

    bool ParseCurrency(LPCWSTR text, DWORD flags = 0, LCID lcid = LANG_USER_DEFAULT);
    CString Format(DWORD flags = 0, LCID lcid = LANG_USER_DEFAULT) const;

    COleCurrency operator+(const COleCurrency& other) const;
    COleCurrency operator-(const COleCurrency& other) const;
    COleCurrency operator-() const;
    COleCurrency operator*(long factor) const;
    COleCurrency operator/(long divisor) const;
    // Built on operator+, so a running total that overflows once becomes invalid and stays so
    // through later additions.
    const COleCurrency& operator+=(const COleCurrency& other)
    {
        return *this = *this + other;
    }
    const COleCurrency& operator-=(const COleCurrency& other)
    {
        return *this = *this - other;
    }

    // Both status and count must match; two values that overflowed both hold 0 and invalid, and so
    // are equal.
    bool operator==(const COleCurrency& other) const
    {
        return m_status == other.m_status && m_cur.int64 == other.m_cur.int64;
    }
    bool operator!=(const COleCurrency& other) const
    {
        return !(*this == other);
    }
    // Orders by count alone, so an invalid value holding 0 sorts between -1 and 1. The other three
    // orderings derive from this one.
    bool operator<(const COleCurrency& other) const
    {
        return m_cur.int64 < other.m_cur.int64;
    }
    bool operator>(const COleCurrency& other) const
    {
        return other < *this;
    }
    bool operator<=(const COleCurrency& other) const
    {
        return !(other < *this);
    }
    bool operator>=(const COleCurrency& other) const
    {
        return !(*this < other);
    }
};
