// The Whidbey look: its theme number and the colours each detected scheme gives, read back pixel by
// pixel.
#include "SchemeThemeFixtures.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/themes/WhidbeyTheme.h"

// Each scheme gives its own bar colours, never the office 2003 sets, and buttons keep the flat
// faces: a hot button is one fill colour framed in one border colour. Without a scheme every colour
// derives from the system colours.
TEST(WhidbeyThemeTest, SchemesGiveTheirOwnColoursWithFlatFaces)
{
    const COLORREF derived = kMarker; // this cell keeps the colour the system colours give
    struct Case
    {
        const Style& style;
        COLORREF rowFrom, rowTo, bandFrom, expandTo, hotFill, hotBorder;
    } cases[] = {
        {kNoStyle, derived, derived, derived, derived, derived, derived},
        {kBlue, RGB(250, 249, 245), RGB(192, 192, 168), RGB(229, 229, 215), RGB(152, 152, 126), derived, derived},
        {kOlive, RGB(250, 249, 245), RGB(192, 192, 168), RGB(229, 229, 215), RGB(176, 172, 158), RGB(182, 198, 141),
         derived},
        {kSilver, RGB(243, 244, 250), RGB(153, 151, 181), RGB(215, 215, 229), RGB(118, 116, 146), RGB(255, 238, 194),
         RGB(75, 75, 111)},
        // The royale scheme has no colours of its own here.
        {kRoyale, derived, derived, derived, derived, derived, derived},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.style.name);
        Theme<CWVPWhidbeyTheme> t(wvpThemeWhidbey, c.style);
        ASSERT_NE(nullptr, t.theme);
        EXPECT_EQ(int(wvpThemeWhidbey), t.theme->GetThemeType());
        EXPECT_FALSE(t.theme->m_bSchemeColors);
        CWVPColorManager* colors = WVPColorManager();
        const COLORREF face = colors->GetColor(15), window = colors->GetColor(5), shadow = colors->GetColor(16);
        auto pick = [](COLORREF want, COLORREF otherwise) { return want == derived ? otherwise : want; };

        ExpectGradientRows(t.theme, t.theme->m_grcRow, pick(c.rowFrom, CWVPColorManager::MixColors(face, window, 205)),
                           pick(c.rowTo, face));
        ExpectGradientRows(t.theme, t.theme->m_grcColumn,
                           pick(c.rowFrom, CWVPColorManager::MixColors(face, window, 205)), pick(c.rowTo, face));
        EXPECT_EQ(pick(c.bandFrom, face), t.theme->m_grcBand.clrLight.GetColor());
        EXPECT_EQ(pick(c.expandTo, shadow), t.theme->m_grcExpandButton.clrDark.GetColor());

        Canvas canvas(20, 20);
        t.theme->DrawRectangle(&canvas.cdc, CRect(0, 0, 20, 20), TRUE, FALSE, TRUE, FALSE, FALSE, wvpBarTypeNormal,
                               wvpBarTop);
        EXPECT_EQ(pick(c.hotFill, colors->GetColor(31)), canvas.At(10, 10));
        EXPECT_EQ(pick(c.hotBorder, colors->GetColor(32)), canvas.At(0, 0));
        EXPECT_EQ(pick(c.hotBorder, colors->GetColor(32)), canvas.At(19, 19));
    }
}
