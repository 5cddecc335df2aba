// Fixtures of the scheme-dependent theme suites: the colour manager made to detect a named visual
// style, themes made by the factory under that style, and a canvas to read pixels back from.
#pragma once

#include "DibCanvas.h"
#include "RwTest.h"
#include "uilib/foundation/ColorManager.h"
#include "uilib/foundation/WinThemeWrapper.h"
#include "uilib/themes/Office2003Theme.h"

#include <cstdlib>

inline const COLORREF kMarker = RGB(1, 2, 3);

// The visual style the colour manager is made to see, by its file and colour names.
inline LPCWSTR g_styleFile = L"";
inline LPCWSTR g_styleColor = L"";

inline BOOL WINAPI ActiveStyle()
{
    return TRUE;
}

inline HRESULT WINAPI StyleName(LPWSTR file, int fileChars, LPWSTR color, int colorChars, LPWSTR size, int sizeChars)
{
    ::lstrcpynW(file, g_styleFile, fileChars);
    ::lstrcpynW(color, g_styleColor, colorChars);
    if (size && sizeChars > 0)
        size[0] = 0;
    return S_OK;
}

// While it lives the colour manager detects the scheme of the named visual style (none without a
// file); afterwards the real system state comes back.
struct DetectedStyle
{
    DetectedStyle(LPCWSTR file, LPCWSTR color)
    {
        if (!file)
            return;
        g_styleFile = file;
        g_styleColor = color;
        CWVPWinThemeWrapper::OverrideEntryPoint(TRUE, "IsThemeActive", (FARPROC)&ActiveStyle);
        CWVPWinThemeWrapper::OverrideEntryPoint(TRUE, "GetCurrentThemeName", (FARPROC)&StyleName);
    }
    ~DetectedStyle()
    {
        CWVPWinThemeWrapper::ResetSharedTables();
        WVPColorManager()->RefreshColors();
    }
};

struct Style
{
    const char* name;
    LPCWSTR file, color;
    int scheme;
};
inline const Style kNoStyle = {"classic", nullptr, nullptr, wvpSystemColorNone};
inline const Style kBlue = {"blue", L"C:\\windows\\resources\\themes\\luna\\luna.msstyles", L"NormalColor",
                            wvpSystemColorBlue};
inline const Style kOlive = {"olive", L"C:\\windows\\resources\\themes\\luna\\luna.msstyles", L"HomeStead",
                             wvpSystemColorOlive};
inline const Style kSilver = {"silver", L"C:\\windows\\resources\\themes\\luna\\luna.msstyles", L"Metallic",
                              wvpSystemColorSilver};
inline const Style kRoyale = {"royale", L"C:\\windows\\resources\\themes\\royale\\royale.msstyles", L"NormalColor",
                              wvpSystemColorRoyale};
inline const Style kAero = {"aero", L"C:\\windows\\resources\\themes\\aero\\aero.msstyles", L"NormalColor",
                            wvpSystemColorAero};

// A theme made by the factory under its number, refreshed while the style is detected.
template <class T> struct Theme
{
    DetectedStyle style;
    T* theme;
    Theme(int number, const Style& s) : style(s.file, s.color)
    {
        theme = dynamic_cast<T*>(CWVPPaintManager::CreateTheme(number));
        EXPECT_NE(nullptr, theme);
        if (theme)
            theme->RefreshMetrics();
        EXPECT_EQ(s.scheme, WVPColorManager()->GetEffectiveColorScheme());
    }
    ~Theme()
    {
        if (theme)
            theme->InternalRelease();
    }
};

struct Canvas : DibCanvas
{
    CDC cdc;
    Canvas(int width, int height, COLORREF fill = kMarker) : DibCanvas(width, height, fill)
    {
        cdc.Attach(dc());
    }
    ~Canvas()
    {
        cdc.Detach();
    }
};

inline bool Near(COLORREF a, COLORREF b)
{
    return abs(GetRValue(a) - GetRValue(b)) <= 3 && abs(GetGValue(a) - GetGValue(b)) <= 3 &&
           abs(GetBValue(a) - GetBValue(b)) <= 3;
}

// The first and last rows of a gradient drawn top to bottom.
inline void ExpectGradientRows(CWVPOffice2003Theme* theme, const CWVPPaintManagerColorGradient& g, COLORREF from,
                               COLORREF to)
{
    Canvas canvas(8, 40);
    theme->FillGradientAndBorder(&canvas.cdc, CRect(0, 0, 8, 40), -1, FALSE, g);
    EXPECT_TRUE(Near(from, canvas.At(4, 0))) << std::hex << canvas.At(4, 0);
    EXPECT_TRUE(Near(to, canvas.At(4, 39))) << std::hex << canvas.At(4, 39);
}
