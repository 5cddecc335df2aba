#pragma once
// What a field that takes a number takes: the split dialog's size and time, the frame size and the
// volume read their texts through it. The text is read whole: blanks around it, a sign, the digits
// and, where the field takes fractions, a point or a comma and more digits; nothing else (no
// exponent, unit, word or second number). A number outside the field's range is refused too. A
// refused text is told with the range, in the field's own words, and the field gets the focus back
// with its text selected, ready to be typed over.
#include "platform/mfc/Mfc.h"

class CNumberField
{
  public:
    struct Range
    {
        double least;
        double most;
        bool fractions;
    };

    // The number, when the text is one the field takes and lies within its range.
    static bool Read(const CString& text, const Range& range, double* number);
    // Shows the message (an exclamation mark and OK) and hands the field the focus, its text
    // selected.
    static void Refuse(HWND field, const CString& message);
};
