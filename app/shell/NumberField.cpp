#include "app/shell/NumberField.h"

#include "app/core/TextNumbers.h"

namespace
{
bool IsBlank(WCHAR c)
{
    return c == L' ' || c == L'\t';
}
} // namespace

bool CNumberField::Read(const CString& text, const Range& range, double* number)
{
    const WCHAR* p = text;
    while (IsBlank(*p))
        ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-')
        negative = *p++ == L'-';
    // The digits as one whole number, divided once by the fraction's power of ten: "0.1" reads as
    // the same number as the literal 0.1 that a range names.
    double value = 0, scale = 1;
    int digits = 0;
    for (; IsDecimalDigit(*p); ++p, ++digits)
        value = value * 10 + (*p - L'0');
    if (range.fractions && (*p == L'.' || *p == L','))
        for (++p; IsDecimalDigit(*p); ++p, ++digits)
        {
            value = value * 10 + (*p - L'0');
            scale *= 10;
        }
    value /= scale;
    while (IsBlank(*p))
        ++p;
    if (digits == 0 || *p != 0)
        return false;
    value = negative ? -value : value;
    if (value < range.least || value > range.most)
        return false;
    *number = value;
    return true;
}

void CNumberField::Refuse(HWND field, const CString& message)
{
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    if (!::IsWindow(field))
        return;
    ::SetFocus(field);
    ::SendMessageW(field, EM_SETSEL, 0, -1);
}
