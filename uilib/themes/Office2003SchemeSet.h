#pragma once
// Picks the palette of the Office 2003 look for a Windows colour scheme: the blue palette serves the
// blue, royale and aero schemes; a scheme without Luna colours has none. The command-bar theme and the
// tab strips keep their own palettes and share the choice.
#include "uilib/foundation/ColorManager.h"

template <class Set> const Set* WVPOffice2003SchemeSet(int scheme, const Set& blue, const Set& olive, const Set& silver)
{
    switch (scheme)
    {
    case wvpSystemColorBlue:
    case wvpSystemColorRoyale:
    case wvpSystemColorAero:
        return &blue;
    case wvpSystemColorOlive:
        return &olive;
    case wvpSystemColorSilver:
        return &silver;
    default:
        return nullptr;
    }
}
