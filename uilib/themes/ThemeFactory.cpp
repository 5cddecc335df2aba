#include "uilib/themes/ThemeFactory.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/themes/DefaultTheme.h"
#include "uilib/themes/NativeXPTheme.h"
#include "uilib/themes/Office2003Theme.h"
#include "uilib/themes/OfficeTheme.h"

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
    // The Whidbey, office 2007, ribbon and Visual Studio 2008
    // themes draw with the classic theme until their own classes exist.
    case wvpThemeWhidbey:
    case wvpThemeOffice2007:
    case wvpThemeRibbon:
    case wvpThemeVisualStudio2008:
    case wvpThemeDefault:
    default:
        return new CWVPDefaultTheme;
    }
}
