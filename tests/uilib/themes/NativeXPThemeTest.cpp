// The native visual-style theme: tool-bar faces drawn through the style's parts when one is active,
// and the classic theme's faces, pixel for pixel, when none is or when its parts fail.
#include "DibCanvas.h"
#include "RwTest.h"
#include "../foundation/ThemeState.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/skin/SkinManager.h"
#include "uilib/themes/NativeXPTheme.h"

namespace
{
const COLORREF kNativeMarker = RGB(1, 2, 3);

// The application's main window, which the theme opens its style classes for.
struct MainWindow
{
    CWnd wnd;
    MainWindow()
    {
        static CWinApp* app = nullptr;
        if (!app)
        {
            app = new CWinApp(L"RwNativeXPTheme");
            AfxWinInit(::GetModuleHandleW(nullptr), nullptr, ::GetCommandLineW(), SW_SHOW);
        }
        wnd.Attach(
            ::CreateWindowExW(0, L"STATIC", L"main", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr));
        AfxGetApp()->m_pMainWnd = &wnd;
    }
    ~MainWindow()
    {
        AfxGetApp()->m_pMainWnd = nullptr;
        ::DestroyWindow(wnd.Detach());
    }
};

template <class T> struct Theme
{
    T* theme = new T;
    Theme()
    {
        theme->RefreshMetrics();
    }
    ~Theme()
    {
        theme->InternalRelease();
    }
};

struct NativeCanvas : DibCanvas
{
    CDC cdc;
    NativeCanvas() : DibCanvas(30, 26, kNativeMarker)
    {
        cdc.Attach(dc());
    }
    ~NativeCanvas()
    {
        cdc.Detach();
    }
};

struct FaceCase
{
    const char* name;
    int selected, pressed, enabled, checked, popuped;
    int state; // the tool-bar button state the style draws
};
const FaceCase kFaces[] = {
    {"hot", 1, 0, 1, 0, 0, 2},
    {"pressed", 1, 1, 1, 0, 0, 3},
    {"kept down while running", 0, 2, 1, 0, 0, 3},
    {"popped up", 0, 0, 1, 0, 1, 3},
    {"checked", 0, 0, 1, 1, 0, 5},
    {"checked and hot", 1, 0, 1, 1, 0, 6},
    {"indeterminate counts as unchecked", 1, 0, 1, 2, 0, 2},
    {"disabled and checked: pressed look", 0, 0, 0, 1, 0, 3},
    {"disabled", 2, 0, 0, 0, 0, 4},
};
const CRect kFace(2, 2, 28, 24);

HRESULT WINAPI FailingDraw(HTHEME, HDC, int, int, const RECT*, const RECT*)
{
    return E_FAIL;
}
HRESULT WINAPI FailingColor(HTHEME, int, int, int, COLORREF*)
{
    return E_FAIL;
}

struct RestoreTables
{
    ~RestoreTables()
    {
        CWVPWinThemeWrapper::ResetSharedTables();
    }
};

// Every face state drawn by the native theme equals what the classic theme draws.
void ExpectClassicFaces(CWVPNativeXPTheme* native)
{
    Theme<CWVPDefaultTheme> classic;
    for (const FaceCase& c : kFaces)
    {
        SCOPED_TRACE(c.name);
        NativeCanvas drawn, expected;
        native->DrawRectangle(&drawn.cdc, kFace, c.selected, c.pressed, c.enabled, c.checked, c.popuped,
                              wvpBarTypeNormal, wvpBarTop);
        classic.theme->DrawRectangle(&expected.cdc, kFace, c.selected, c.pressed, c.enabled, c.checked, c.popuped,
                                     wvpBarTypeNormal, wvpBarTop);
        EXPECT_GT(drawn.Painted(), 0) << "never left unpainted";
        EXPECT_EQ(0, drawn.Differences([&](int x, int y) { return expected.Rgb(x, y); }));
    }
    // A selected popup item and an edit field's frame.
    NativeCanvas item, itemExpected;
    native->DrawRectangle(&item.cdc, kFace, TRUE, FALSE, TRUE, FALSE, FALSE, wvpBarTypePopup, wvpBarTop);
    classic.theme->DrawRectangle(&itemExpected.cdc, kFace, TRUE, FALSE, TRUE, FALSE, FALSE, wvpBarTypePopup, wvpBarTop);
    EXPECT_EQ(0, item.Differences([&](int x, int y) { return itemExpected.Rgb(x, y); }));
}
} // namespace

TEST(NativeXPThemeTest, FactoryMakesThemeNumberThree)
{
    CWVPPaintManager* pm = CWVPPaintManager::CreateTheme(wvpThemeNativeXP);
    EXPECT_NE(nullptr, dynamic_cast<CWVPNativeXPTheme*>(pm));
    EXPECT_EQ(int(wvpThemeNativeXP), pm->GetThemeType());
    pm->InternalRelease();
}

// With a visual style the faces are the style's tool-bar button parts; without one the classic faces.
TEST(NativeXPThemeTest, FacesComeFromTheStyleOrTheClassicTheme)
{
    MainWindow main;
    Theme<CWVPNativeXPTheme> t;
    ASSERT_EQ(ExpectThemed(), t.theme->IsThemed() != FALSE);
    if (!ExpectThemed())
    {
        ExpectClassicFaces(t.theme);
        return;
    }
    CWVPWinThemeWrapper toolbar(FALSE);
    ASSERT_NE(nullptr, toolbar.OpenThemeData(main.wnd.GetSafeHwnd(), L"TOOLBAR"));
    int differentFromMarker = 0;
    for (const FaceCase& c : kFaces)
    {
        SCOPED_TRACE(c.name);
        NativeCanvas drawn, expected;
        t.theme->DrawRectangle(&drawn.cdc, kFace, c.selected, c.pressed, c.enabled, c.checked, c.popuped,
                               wvpBarTypeNormal, wvpBarTop);
        ASSERT_EQ(S_OK, toolbar.DrawThemeBackground(expected.dc(), 1, c.state, kFace, nullptr));
        EXPECT_EQ(0, drawn.Differences([&](int x, int y) { return expected.Rgb(x, y); }));
        differentFromMarker += drawn.Painted() > 0;
    }
    EXPECT_GT(differentFromMarker, 0) << "the style's parts paint the faces";
}

// A style whose parts and colours fail leaves the classic faces, never unpainted or black ones.
TEST(NativeXPThemeTest, FailingStyleLeavesTheClassicFaces)
{
    RestoreTables restore;
    MainWindow main;
    Theme<CWVPNativeXPTheme> t;
    CWVPWinThemeWrapper::OverrideEntryPoint(TRUE, "DrawThemeBackground", (FARPROC)&FailingDraw);
    CWVPWinThemeWrapper::OverrideEntryPoint(TRUE, "GetThemeColor", (FARPROC)&FailingColor);
    ExpectClassicFaces(t.theme);
}

// Without a visual style the options the theme sets still apply: faded icons, whole-row popup
// highlight, bold check marks and menu-text coloured popup items.
TEST(NativeXPThemeTest, OptionsHoldWithoutAStyle)
{
    Theme<CWVPNativeXPTheme> t; // no main window: no style classes
    EXPECT_FALSE(t.theme->IsThemed());
    EXPECT_TRUE(t.theme->m_bFadedIcons);
    EXPECT_TRUE(t.theme->m_bSelectWholeRow);
    EXPECT_TRUE(t.theme->m_bThickCheckMarks);
    EXPECT_EQ(t.theme->GetColor(7) & 0xFFFFFF,
              t.theme->GetRectangleTextColor(FALSE, FALSE, TRUE, FALSE, FALSE, wvpBarTypePopup, wvpBarPopup) &
                  0xFFFFFF);
    // A checked popup item with the whole-row highlight: checkerboard and sunken frame.
    NativeCanvas canvas;
    t.theme->DrawRectangle(&canvas.cdc, kFace, FALSE, FALSE, TRUE, TRUE, FALSE, wvpBarTypePopup, wvpBarPopup);
    EXPECT_EQ(t.theme->GetColor(16) & 0xFFFFFF, canvas.At(2, 2) & 0xFFFFFF);
}

// While a skin is loaded it answers the visual-style calls: the native theme then draws the skin's
// tool-bar parts, or the classic faces where the skin offers none.
TEST(NativeXPThemeTest, UnderASkinTheFacesFollowTheSkinsAnswers)
{
    RestoreTables restore;
    CWVPSkinManager* skin = WVPSkinManager();
    skin->GetResourceFile()->m_hCallerModule = ::GetModuleHandleW(nullptr);
    ASSERT_TRUE(skin->LoadSkin(nullptr, L"NORMALBLUE_INI"));
    CWVPWinThemeWrapper::ResetSharedTables();
    {
        MainWindow main;
        Theme<CWVPNativeXPTheme> t;
        CWVPWinThemeWrapper toolbar;
        toolbar.OpenThemeData(main.wnd.GetSafeHwnd(), L"TOOLBAR");
        EXPECT_TRUE(t.theme->IsThemed()) << "the skin answers as a visual style, in either prefix";
        if (!t.theme->IsThemed() || !toolbar.IsThemeUsable())
            ExpectClassicFaces(t.theme);
        else
        {
            int painted = 0;
            for (const FaceCase& c : kFaces)
            {
                SCOPED_TRACE(c.name);
                NativeCanvas drawn, expected;
                t.theme->DrawRectangle(&drawn.cdc, kFace, c.selected, c.pressed, c.enabled, c.checked, c.popuped,
                                       wvpBarTypeNormal, wvpBarTop);
                toolbar.DrawThemeBackground(expected.dc(), 1, c.state, kFace, nullptr);
                EXPECT_EQ(0, drawn.Differences([&](int x, int y) { return expected.Rgb(x, y); }));
                painted += drawn.Painted() > 0;
            }
            EXPECT_GE(painted, 8) << "only the disabled face is left to the bar's background";
        }
    }
    skin->LoadSkin(nullptr, nullptr);
    CWVPWinThemeWrapper::ResetSharedTables();
}
