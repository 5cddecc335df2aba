#include "uilib/themes/ThemeFactory.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/themes/DefaultTheme.h"
#include "uilib/themes/NativeXPTheme.h"
#include "uilib/themes/Office2003Theme.h"
#include "uilib/themes/OfficeTheme.h"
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
    // The office 2007 and ribbon themes draw with the classic theme until their own classes exist.
    case wvpThemeOffice2007:
    case wvpThemeRibbon:
    case wvpThemeDefault:
    default:
        return new CWVPDefaultTheme;
    }
}
