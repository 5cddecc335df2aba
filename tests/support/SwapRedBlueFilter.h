// A colour filter for tests of tinted drawing: red and blue change places, so that every tinted
// colour differs from the one the system would use.
#pragma once

#include "uilib/skin/SkinManagerColorFilter.h"

namespace rwtest
{
class SwapRedBlueFilter : public CWVPSkinManagerColorFilter
{
  public:
    void ApplyColorFilter(COLORREF& clr) override
    {
        clr = RGB(GetBValue(clr), GetGValue(clr), GetRValue(clr));
    }
};
} // namespace rwtest
