/*
 * Turns a theme number into a newly allocated paint manager of the matching class, so a caller can
 * choose a look without including the theme headers. The factory keeps no reference to the object,
 * which leaves its lifetime to the caller.
 */
#include "uilib/themes/ThemeFactory.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/themes/DefaultTheme.h"
#include "uilib/themes/NativeXPTheme.h"
#include "uilib/themes/Office2003Theme.h"
#include "uilib/themes/Office2007Theme.h"
#include "uilib/themes/OfficeTheme.h"
#include "uilib/themes/RibbonTheme.h"
#include "uilib/themes/VisualStudio2008Theme.h"
#include "uilib/themes/WhidbeyTheme.h"

CWVPPaintManager* WVPCreateThemePaintManager(int number)
{
    switch (number)
    {
    case wvpThemeNativeXP:
        return new CWVPNativeXPTheme;
    case wvpThemeOffice:
        return new CWVPOfficeTheme;
    case wvpThemeOffice2003:
        return new CWVPOffice2003Theme;
    case wvpThemeWhidbey:
        return new CWVPWhidbeyTheme;
    case wvpThemeVisualStudio2008:
        return new CWVPVisualStudio2008Theme;
    case wvpThemeOffice2007:
        return new CWVPOffice2007Theme;
    case wvpThemeRibbon:
        return new CWVPRibbonTheme;
    // A new theme needs its own case above; without one its number ends up here.
    case wvpThemeDefault:
    default:
        return new CWVPDefaultTheme;
    }
}
