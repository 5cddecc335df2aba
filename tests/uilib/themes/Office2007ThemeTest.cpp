// The Office 2007 theme: its number in the theme factory, the caption glyph chosen for each
// button height and command, the caption font it derives from the system's, and what it and the
// ribbon look paint without an image set.
#include "DibCanvas.h"
#include "RwTest.h"

#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/CommandBarKeyboardTip.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/themes/Office2007Images.h"
#include "uilib/themes/Office2007Theme.h"
#include "uilib/themes/RibbonTheme.h"

#include <algorithm>
#include <utility>
#include <vector>

TEST(Office2007Theme, ThemeNumbers)
{
    CWVPPaintManager* office2007 = CWVPPaintManager::CreateTheme(wvpThemeOffice2007);
    ASSERT_TRUE(office2007);
    EXPECT_EQ(wvpThemeOffice2007, office2007->GetThemeType());
    EXPECT_TRUE(dynamic_cast<CWVPOffice2007Theme*>(office2007));
    // The ribbon theme is the Office 2007 look with the ribbon's own elements.
    CWVPPaintManager* ribbon = CWVPPaintManager::CreateTheme(wvpThemeRibbon);
    EXPECT_EQ(wvpThemeRibbon, ribbon->GetThemeType());
    EXPECT_TRUE(dynamic_cast<CWVPOffice2007Theme*>(ribbon));
    EXPECT_EQ(ribbon, CWVPRibbonTheme::FromPaintManager(ribbon));
    EXPECT_EQ(nullptr, CWVPRibbonTheme::FromPaintManager(office2007));
    ribbon->InternalRelease();
    office2007->InternalRelease();
}

TEST(Office2007Theme, CaptionGlyphSizeClasses)
{
    struct Case
    {
        int id;
        int height;
        const wchar_t* name;
    } cases[] = {
        {SC_CLOSE, 10, L"FRAMECAPTIONCLOSE13"},       {SC_CLOSE, 14, L"FRAMECAPTIONCLOSE13"},
        {SC_MINIMIZE, 15, L"FRAMECAPTIONMINIMIZE17"}, {SC_MAXIMIZE, 26, L"FRAMECAPTIONMAXIMIZE17"},
        {SC_RESTORE, 27, L"FRAMECAPTIONRESTORE23"},   {0x1234, 40, L"FRAMECAPTIONRESTORE23"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.name), CWVPOffice2007Theme::GetCaptionGlyphName(c.id, c.height)) << c.height;
}

TEST(Office2007Theme, CaptionMetrics)
{
    CWVPOffice2007Theme theme;
    EXPECT_EQ(std::max(::GetSystemMetrics(SM_CYCAPTION), 17), theme.m_nFrameCaptionHeight);
    EXPECT_EQ(std::max(::GetSystemMetrics(SM_CYCAPTION) + 1, 18), theme.m_nRibbonCaptionHeight);
    LOGFONTW lf = {};
    ASSERT_TRUE(theme.m_fontFrameCaption.GetLogFont(&lf));
    EXPECT_EQ(FW_NORMAL, lf.lfWeight);
    // Small system caption fonts grow to 11 pixels; larger ones stay.
    NONCLIENTMETRICSW ncm;
    CWVPPaintManager::GetNonClientMetrics(&ncm);
    LONG system = ncm.lfCaptionFont.lfHeight;
    EXPECT_EQ((system < 0 && system > -11) ? -11 : system, lf.lfHeight);
}

namespace
{
void ExpectSet(COLORREF colour, const char* name)
{
    EXPECT_NE(WVP_COLOR_UNSET, colour) << name << " is left unset";
}

void ExpectSet(const CWVPPaintManagerColorGradient& gradient, const char* name)
{
    ExpectSet(gradient.clrLight.GetColor(), name);
    ExpectSet(gradient.clrDark.GetColor(), name);
}
} // namespace

// Without an image set (or with one that lacks every colour) the Office 2007 and ribbon looks keep
// standard colours for everything the set would give: no colour is left unset, text differs from
// the face it stands on, and a keyboard tip is painted in the tooltip colours.
TEST(Office2007Theme, AnEmptySetKeepsTheStandardColours)
{
    ASSERT_EQ(WVP_COLOR_UNSET, CWVPOffice2007Images::Instance()->GetImageColor(L"Toolbar", L"ToolbarFace"));
    CWVPOffice2007Theme office;
    CWVPRibbonTheme ribbon;
    for (CWVPOffice2007Theme* theme : {&office, static_cast<CWVPOffice2007Theme*>(&ribbon)})
    {
        SCOPED_TRACE(theme == &office ? "Office 2007" : "ribbon");
        theme->RefreshMetrics();
        for (int index = 0; index <= 62; ++index)
            EXPECT_NE(WVP_COLOR_UNSET, theme->GetColor(index)) << "colour index " << index;
        ExpectSet(theme->m_grcRow, "tool bar face");
        ExpectSet(theme->m_grcBand, "dock bar face");
        ExpectSet(theme->m_grcHot, "hot highlight");
        ExpectSet(theme->m_grcPressed, "pressed highlight");
        ExpectSet(theme->m_grcChecked, "checked highlight");
        ExpectSet(theme->m_grcStatusBarTop, "status bar top");
        ExpectSet(theme->m_grcStatusBarBottom, "status bar bottom");
        ExpectSet(theme->m_grcMessageBar, "message bar");
        ExpectSet(theme->m_faceGradient, "disabled icon face");
        ExpectSet(theme->m_statusBarTextColor, "status bar text");
        ExpectSet(theme->m_clrStatusBarShadow, "status bar shadow");
        ExpectSet(theme->m_clrWorkspaceClientTop, "workspace");
        ExpectSet(theme->m_clrMessageBar, "message bar");
        ExpectSet(theme->m_clrMessageBarFrame, "message bar frame");
        ExpectSet(theme->m_infoTextColor, "message bar text");
        ExpectSet(theme->m_clrFrameCaptionTextActive, "caption text");
        ExpectSet(theme->m_clrFrameCaptionTextInactive, "inactive caption text");
        for (int i = 0; i < 4; ++i)
        {
            ExpectSet(theme->m_clrFrameBorderActive[i], "frame border");
            ExpectSet(theme->m_clrFrameBorderInactive[i], "inactive frame border");
        }
        EXPECT_NE(theme->m_statusBarTextColor, theme->m_grcStatusBarTop.clrLight.GetColor());
    }
    ExpectSet(ribbon.m_clrRibbonFace, "ribbon face");
    ExpectSet(ribbon.m_clrRibbonText, "ribbon text");
    ExpectSet(ribbon.m_clrGroupCaptionText, "group caption text");
    ExpectSet(ribbon.m_clrControlEditNormal, "edit face");
    ExpectSet(ribbon.m_grcMenuPopupGripper, "popup gripper");
    EXPECT_NE(ribbon.m_clrRibbonText, ribbon.m_clrRibbonFace);
    EXPECT_NE(ribbon.m_clrGroupCaptionText, ribbon.m_clrRibbonFace);

    // A keyboard tip of the ribbon look: the tooltip background, read back by pixels.
    const int width = 40, height = 22;
    CWVPCommandBarKeyboardTip tip(nullptr, L"W", TRUE);
    ASSERT_TRUE(tip.CreateEx(WS_EX_TOOLWINDOW, L"Static", L"", WS_POPUP, 0, 0, width, height, nullptr, nullptr));
    DibCanvas canvas(width, height, RGB(1, 2, 3));
    CDC dc;
    dc.Attach(canvas.dc());
    ribbon.DrawKeyboardTip(&dc, &tip, FALSE);
    dc.Detach();
    tip.DestroyWindow();
    EXPECT_EQ(::GetSysColor(COLOR_INFOBK) & 0xFFFFFF, canvas.At(3, 3));
    EXPECT_EQ(::GetSysColor(COLOR_INFOBK) & 0xFFFFFF, canvas.At(width - 4, height - 4));
}

namespace
{
int Lightness(COLORREF colour)
{
    return (GetRValue(colour) * 3 + GetGValue(colour) * 6 + GetBValue(colour)) / 10;
}

// The lightest and the darkest pixel of a rectangle of the canvas.
std::pair<int, int> LightnessRange(const DibCanvas& canvas, const CRect& rc)
{
    int light = 0, dark = 255;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
        {
            const int value = Lightness(canvas.At(x, y));
            light = std::max(light, value);
            dark = std::min(dark, value);
        }
    return {light, dark};
}
} // namespace

// Without an image set the ribbon and Office 2007 looks paint an open menu as plain standard
// menus: a light face, dark readable captions, and a selected and a checked item that still show
// on a light face. Read back from the open menu's pixels.
TEST(Office2007Theme, AnEmptySetPaintsReadableMenus)
{
    ASSERT_EQ(nullptr, CWVPOffice2007Images::Instance()->LoadFile(L"POPUPBARFRAME"));
    for (int theme : {wvpThemeRibbon, wvpThemeOffice2007})
    {
        SCOPED_TRACE(theme);
        CWVPPaintManager::SetTheme(theme);
        CWVPPopupBar* popup = CWVPPopupBar::CreatePopupBar(nullptr);
        for (LPCWSTR caption : {L"Open a file", L"Selected item", L"Checked item", L"Close"})
            popup->GetControls()->AddByType(wvpControlButton, 100, L"")->SetCaption(caption);
        popup->GetControls()->GetAt(2)->SetChecked(TRUE);
        popup->SetPopupPoint(CPoint(200, 200));
        ASSERT_TRUE(popup->Popup(nullptr, FALSE));
        popup->SetSelected(1);
        // The open menu paints itself onto a black picture: whatever it leaves unpainted stays black.
        CRect client;
        popup->GetClientRect(&client);
        DibCanvas canvas(client.Width(), client.Height(), RGB(0, 0, 0));
        popup->SendMessage(WM_PRINTCLIENT, WPARAM(canvas.dc()), PRF_CLIENT);
        for (int i = 0; i < 4; ++i)
        {
            SCOPED_TRACE(i);
            CRect row = popup->GetControls()->GetAt(i)->GetRect();
            ASSERT_FALSE(row.IsRectEmpty());
            // The caption's part of the row, right of the icon gutter.
            row.left += row.Width() * 3 / 10;
            const auto [light, dark] = LightnessRange(canvas, row);
            EXPECT_GT(light, 160) << "the item's face is dark";
            EXPECT_GT(light - dark, 100) << "the caption does not stand out from its face";
        }
        popup->SetTrackingMode(0);
        popup->InternalRelease();
        CWVPPaintManager::ReleaseInstance();
    }
}

// Without an image set the ribbon look's check box and radio button marks are the standard ones
// (a checked mark is drawn, and differs from an unchecked one), and so are its button faces.
TEST(Office2007Theme, AnEmptySetKeepsMarksAndButtonFaces)
{
    ASSERT_EQ(nullptr, CWVPOffice2007Images::Instance()->LoadFile(L"TOOLBARBUTTONCHECKBOX"));
    CWVPRibbonTheme ribbon;
    ribbon.RefreshMetrics();
    const CRect rc(0, 0, 13, 13);
    for (BOOL radio : {FALSE, TRUE})
    {
        SCOPED_TRACE(radio ? "radio button" : "check box");
        std::vector<COLORREF> pictures[2];
        for (int checked : {0, 1})
        {
            DibCanvas canvas(rc.Width(), rc.Height(), RGB(1, 2, 3));
            CDC dc;
            dc.Attach(canvas.dc());
            if (radio)
                ribbon.DrawControlRadioButtonMark(&dc, rc, TRUE, FALSE, FALSE, checked, TRUE);
            else
                ribbon.DrawControlCheckBoxMark(&dc, rc, TRUE, FALSE, FALSE, checked, TRUE);
            dc.Detach();
            for (int y = 0; y < rc.Height(); ++y)
                for (int x = 0; x < rc.Width(); ++x)
                    pictures[checked].push_back(canvas.At(x, y));
        }
        EXPECT_GT(std::count_if(pictures[1].begin(), pictures[1].end(), [](COLORREF c) { return c != RGB(1, 2, 3); }),
                  0)
            << "nothing drawn";
        EXPECT_NE(pictures[0], pictures[1]) << "checked and unchecked look the same";
    }

    // A hot, a pressed and a checked tool bar button each get a face.
    const CRect face(0, 0, 24, 22);
    const struct
    {
        const char* name;
        BOOL selected, pressed, checked;
    } faces[] = {{"hot", TRUE, FALSE, FALSE}, {"pressed", TRUE, TRUE, FALSE}, {"checked", FALSE, FALSE, TRUE}};
    for (const auto& f : faces)
    {
        DibCanvas canvas(face.Width(), face.Height(), RGB(1, 2, 3));
        CDC dc;
        dc.Attach(canvas.dc());
        ribbon.DrawRectangle(&dc, face, f.selected, f.pressed, TRUE, f.checked, FALSE, wvpBarTypeNormal, wvpBarTop);
        dc.Detach();
        EXPECT_NE(RGB(1, 2, 3), canvas.At(12, 11)) << f.name << " button without a face";
    }
    // A hot split button gets its frame.
    auto* bar = static_cast<CWVPCommandBar*>(CWVPCommandBar::CreateObject());
    bar->SetPosition(wvpBarTop);
    CWVPControl* split = bar->GetControls()->AddByType(wvpControlSplitButtonPopup, 300);
    split->SetSelectedState(1);
    DibCanvas canvas(36, 22, RGB(1, 2, 3));
    CDC dc;
    dc.Attach(canvas.dc());
    ribbon.DrawSplitButtonFrame(&dc, split, CRect(0, 0, 36, 22));
    dc.Detach();
    EXPECT_NE(RGB(1, 2, 3), canvas.At(8, 11)) << "split button without a frame";
    bar->InternalRelease();
}
