#include "RwTest.h"
#include "WideText.h"
#include "uilib/skin/SkinManager.h"
#include "uilib/skin/SkinSchemaNames.h"

#include <set>

namespace
{

struct Invert : CWVPSkinManagerColorFilter
{
    void ApplyColorFilter(COLORREF& clr) override
    {
        clr = ~clr & 0xFFFFFF;
    }
};

class SkinManagerMetricsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        manager.GetResourceFile()->m_hCallerModule = GetModuleHandleW(nullptr);
        ASSERT_TRUE(manager.LoadSkin(nullptr, L"NORMALBLUE_INI"));
        metrics = manager.GetMetrics();
    }
    CWVPSkinManager manager;
    CWVPSkinManagerMetrics* metrics = nullptr;
};

TEST_F(SkinManagerMetricsTest, SkinSetsCaptionHeightsScrollBarSizesAndColours)
{
    EXPECT_EQ(25, metrics->m_cyCaption);      // CaptionBarHeight 24 + 1
    EXPECT_EQ(19, metrics->m_cySmallCaption); // SmCaptionBarHeight 18 + 1
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), metrics->m_cyOsCaption);
    EXPECT_EQ(17, metrics->m_cxVScroll);
    EXPECT_EQ(17, metrics->m_cxHScroll);
    EXPECT_EQ(17, metrics->m_cyHScroll);
    EXPECT_EQ(17, metrics->m_cyVScroll);
    COLORREF face;
    ASSERT_EQ(S_OK, manager.GetSchema()->GetColorProperty(kSkinClassSysMetrics, 0, 0, 1601 + COLOR_BTNFACE, face));
    EXPECT_EQ(face, metrics->GetColor(COLOR_BTNFACE));
    EXPECT_EQ(face, manager.GetThemeSysColor(1616));
    EXPECT_EQ(CLR_INVALID, manager.GetThemeSysColor(1600));
    EXPECT_EQ(CLR_INVALID, manager.GetThemeSysColor(1632));
    EXPECT_EQ(0u, metrics->GetColor(31));
    EXPECT_EQ(metrics->GetColor(COLOR_BTNSHADOW), metrics->m_clrEdgeShadow);
    EXPECT_TRUE(metrics->IsMetricObject(metrics->GetBrush(COLOR_WINDOW)));
    EXPECT_FALSE(metrics->IsMetricObject(GetStockObject(WHITE_BRUSH)));
    EXPECT_FALSE(manager.GetThemeSysBool(1001)); // FlatMenus = false
    LOGFONTW font = {};
    ASSERT_TRUE(GetObjectW(metrics->m_fntCaption, sizeof font, &font));
    EXPECT_EQ("TAHOMA", rwtest::Utf8(font.lfFaceName));
    EXPECT_EQ(700, font.lfWeight);
}

TEST_F(SkinManagerMetricsTest, WithoutTheMetricsOptionTheSystemSizesStay)
{
    // Only the scroll bars and colours taken: option 1 off keeps the system's sizes.
    manager.SetApplyOptions(CWVPSkinManager::kApplyScrollBars | CWVPSkinManager::kApplyColors);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), metrics->m_cyCaption);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), metrics->m_cxVScroll);
    manager.SetApplyOptions(CWVPSkinManager::kApplyAll);
    EXPECT_EQ(25, metrics->m_cyCaption);
}

TEST_F(SkinManagerMetricsTest, UnloadingRestoresSystemColoursAndKeepsHeldBrushesValid)
{
    HBRUSH held = metrics->GetBrush(COLOR_BTNFACE);
    ASSERT_NE(nullptr, held);
    COLORREF skinned = metrics->GetColor(COLOR_BTNFACE);

    // A filter and a refresh change the colour and the brush; the old brush still works.
    manager.AddColorFilter(new Invert);
    manager.Refresh();
    EXPECT_EQ(~skinned & 0xFFFFFF, metrics->GetColor(COLOR_BTNFACE));
    EXPECT_NE(held, metrics->GetBrush(COLOR_BTNFACE));
    EXPECT_EQ(OBJ_BRUSH, DWORD(GetObjectType(held)));
    EXPECT_FALSE(metrics->IsMetricObject(held));
    manager.RemoveColorFilters();

    EXPECT_FALSE(manager.LoadSkin(nullptr, nullptr));
    EXPECT_FALSE(manager.IsSkinLoaded());
    for (int i = 0; i < CWVPSkinManagerMetrics::kColorCount; ++i)
    {
        EXPECT_EQ(GetSysColor(i), metrics->GetColor(i)) << i;
        EXPECT_EQ(nullptr, metrics->GetBrush(i)) << i;
    }
    EXPECT_FALSE(metrics->IsMetricObject(held));
    // The brush retired by the refresh had its generation: the unload frees it.
    EXPECT_EQ(0u, DWORD(GetObjectType(held)));
}

// A brush a caller holds stays valid for one generation: through the refresh or unload that
// replaces it, freed by the next one.
TEST_F(SkinManagerMetricsTest, HeldBrushesStayValidForOneGeneration)
{
    HBRUSH held = metrics->GetBrush(COLOR_BTNFACE);
    COLORREF skinned = metrics->GetColor(COLOR_BTNFACE);
    EXPECT_FALSE(manager.LoadSkin(nullptr, nullptr));
    LOGBRUSH logBrush = {};
    ASSERT_TRUE(GetObjectW(held, sizeof logBrush, &logBrush)) << "a brush a caller holds outlives the unload";
    EXPECT_EQ(skinned, logBrush.lbColor);
    ASSERT_TRUE(manager.LoadSkin(nullptr, L"NORMALBLUE_INI"));
    EXPECT_EQ(0u, DWORD(GetObjectType(held)));

    held = metrics->GetBrush(COLOR_WINDOW);
    manager.AddColorFilter(new Invert);
    manager.Refresh();
    EXPECT_EQ(OBJ_BRUSH, DWORD(GetObjectType(held)));
    manager.RemoveColorFilters();
    manager.Refresh();
    EXPECT_EQ(0u, DWORD(GetObjectType(held)));
}

// Refreshes, tint changes, unloads and loads of either skin free what they retire: of all the
// brushes and fonts the metrics made over fifty rounds, no more than two generations of brushes
// and one of fonts stay alive. (The system's own count of GDI objects is not kept on this
// platform, so every object the metrics hand out is counted here one by one.)
TEST_F(SkinManagerMetricsTest, RepeatedRefreshesLoadsAndLookChangesKeepTheGdiCountFlat)
{
    const int kBrushesPerGeneration = CWVPSkinManagerMetrics::kColorCount + 2; // and button face, tab body
    const int kFontsPerGeneration = 3;                                         // caption, small caption, menu
    std::set<HGDIOBJ> brushes, fonts;
    auto collect = [&] {
        for (int i = 0; i < CWVPSkinManagerMetrics::kColorCount; ++i)
            if (HBRUSH brush = metrics->GetBrush(i))
                brushes.insert(brush);
        for (HBRUSH brush : {metrics->m_brushBtnFace, metrics->m_brushTabControl})
            if (brush)
                brushes.insert(brush);
        for (const CFont* font : {&metrics->m_fntCaption, &metrics->m_fntSmCaption, &metrics->m_fntMenu})
            if (font->GetSafeHandle())
                fonts.insert(font->GetSafeHandle());
    };
    auto round = [&](int n) {
        collect();
        manager.Refresh();
        collect();
        manager.AddColorFilter(new Invert);
        manager.Refresh();
        collect();
        manager.RemoveColorFilters();
        manager.LoadSkin(nullptr, nullptr);
        collect();
        manager.LoadSkin(nullptr, n % 2 ? L"NORMALBLUE_INI" : L"NORMALAQUA_INI");
        collect();
    };
    for (int n = 0; n <= 50; ++n)
        round(n);
    auto alive = [](const std::set<HGDIOBJ>& objects, DWORD type) {
        int count = 0;
        for (HGDIOBJ object : objects)
            count += GetObjectType(object) == type;
        return count;
    };
    EXPECT_GT(brushes.size(), size_t(50 * CWVPSkinManagerMetrics::kColorCount));
    EXPECT_GT(fonts.size(), size_t(50));
    EXPECT_LE(alive(brushes, OBJ_BRUSH), 2 * kBrushesPerGeneration);
    EXPECT_LE(alive(fonts, OBJ_FONT), kFontsPerGeneration);
}

TEST_F(SkinManagerMetricsTest, ColourFiltersApplyToSetColoursNotToDefaults)
{
    CWVPSkinManagerClass* edit = manager.GetSkinClass(L"edit");
    ASSERT_NE(nullptr, edit);
    COLORREF border = edit->GetThemeColor(1, 1, kSkinPropBorderColor, CLR_INVALID);
    ASSERT_NE(CLR_INVALID, border);
    manager.AddColorFilter(new Invert);
    EXPECT_EQ(~border & 0xFFFFFF, edit->GetThemeColor(1, 1, kSkinPropBorderColor, CLR_INVALID));
    EXPECT_EQ(RGB(1, 2, 3), edit->GetThemeColor(1, 1, 3816 /* GLOWCOLOR, never set */, RGB(1, 2, 3)));
    // Asked as an int, a colour gives the default and is not cached as missing.
    EXPECT_EQ(-7, edit->GetThemeInt(1, 1, kSkinPropBorderColor, -7));
    EXPECT_EQ(~border & 0xFFFFFF, edit->GetThemeColor(1, 1, kSkinPropBorderColor, CLR_INVALID));
}

TEST_F(SkinManagerMetricsTest, PartSizesFollowTheImageAndTheSizingType)
{
    CWVPSkinManagerClass* button = manager.GetSkinClass(L"BUTTON");
    SIZE size = {};
    // The push button: 5 vertical states of 24 x 22, stretched.
    ASSERT_TRUE(button->GetThemePartSize(1, 1, nullptr, CWVPSkinManagerClass::kSizeTrue, size));
    EXPECT_EQ(24, size.cx);
    EXPECT_EQ(22, size.cy);
    RECT rc = {0, 0, 40, 20};
    ASSERT_TRUE(button->GetThemePartSize(1, 1, &rc, CWVPSkinManagerClass::kSizeDraw, size));
    EXPECT_EQ(40, size.cx);
    EXPECT_EQ(20, size.cy);
    // The check box is drawn at its true size whatever the rectangle.
    ASSERT_TRUE(button->GetThemePartSize(3, 5, &rc, CWVPSkinManagerClass::kSizeDraw, size));
    EXPECT_EQ(13, size.cx);
    EXPECT_EQ(13, size.cy);
    SIZE untouched = {-1, -1};
    ASSERT_TRUE(button->GetThemePartSize(1, 1, &rc, CWVPSkinManagerClass::kSizeMinimum, untouched));
    EXPECT_EQ(-1, untouched.cx);
    // Border-filled parts have no image, so no part size.
    EXPECT_FALSE(manager.GetSkinClass(L"EDIT")->GetThemePartSize(1, 1, &rc, CWVPSkinManagerClass::kSizeTrue, size));
}

} // namespace
