// The Office 2007 theme: its number in the theme factory, the caption glyph chosen for each
// button height and command, and the caption font it derives from the system's.
#include "RwTest.h"

#include "uilib/commandbars/PaintManager.h"
#include "uilib/themes/Office2007Theme.h"
#include "uilib/themes/RibbonTheme.h"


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
        {SC_CLOSE, 10, L"FRAMECAPTIONCLOSE13"},     {SC_CLOSE, 14, L"FRAMECAPTIONCLOSE13"},
        {SC_MINIMIZE, 15, L"FRAMECAPTIONMINIMIZE17"}, {SC_MAXIMIZE, 26, L"FRAMECAPTIONMAXIMIZE17"},
        {SC_RESTORE, 27, L"FRAMECAPTIONRESTORE23"}, {0x1234, 40, L"FRAMECAPTIONRESTORE23"},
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
