// The longest text a tip shows, and the cut that keeps a tip's text to it: text layout takes time
// that grows faster than the text, and a tip is measured more than once before it shows.
#pragma once

#include "platform/mfc/Mfc.h"

// More characters than a screen full of tip shows.
const int kWVPMaxTipTextLength = 2000;

// The text, or as much of it as leaves room for an ellipsis within kWVPMaxTipTextLength characters
// when it is longer; a cut never parts the two halves of a surrogate pair.
inline CString WVPCutTipText(LPCWSTR text)
{
    const int length = text ? ::lstrlenW(text) : 0;
    if (length <= kWVPMaxTipTextLength)
        return CString(text, length);
    int kept = kWVPMaxTipTextLength - 1;
    if (IS_HIGH_SURROGATE(text[kept - 1]))
        --kept;
    return CString(text, kept) + L"\x2026";
}
