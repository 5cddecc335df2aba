// The tab shapes and palettes drawn from the Office 2007 image set, read back over the probe set
// (every state cell of a picture flat, its margins one colour and its centre another, both naming
// the part and the state; every colour key a colour of its own), and their look without a set.
#include "RwTest.h"
#include "DibCanvas.h"
#include "TabStrip.h"
#include "tools/o7gen/Office2007Parts.h"
#include "uilib/tabs/TabManagerNavigateButton.h"
#include "uilib/tabs/TabPaintManagerAppearanceSets.h"
#include "uilib/tabs/TabPaintManagerColorSets.h"
#include "uilib/foundation/ColorManager.h"
#include "uilib/themes/Office2007Images.h"

#include <memory>
#include <string>

namespace
{
using Paint = CWVPTabPaintManager;

// The process-wide image set reads the probe set of this program (or none) while it lives.
struct ProbeImages
{
    explicit ProbeImages(BOOL loaded = TRUE)
    {
        CWVPOffice2007Images::Instance()->SetHandle(loaded ? ::GetModuleHandleW(nullptr) : nullptr,
                                                    L"OFFICE2007PROBE_INI");
    }
    ~ProbeImages()
    {
        CWVPOffice2007Images::Instance()->SetHandle(nullptr);
    }
};

// The probe colour of a colour key, -1 for a key the set does not have.
COLORREF KeyColor(const char* section, const char* key)
{
    const std::vector<o7parts::ColourKey> keys = o7parts::ColourKeys();
    for (size_t k = 0; k < keys.size(); ++k)
        if (std::string(keys[k].section) == section && std::string(keys[k].key) == key)
        {
            unsigned r, g, b;
            o7parts::ProbeKeyColour(int(k), r, g, b);
            return RGB(r, g, b);
        }
    return WVP_COLOR_UNSET;
}

// The probe colour of a picture's state, in its centre or in its margins.
COLORREF PartColor(const char* part, int state, bool margin)
{
    return RGB(o7parts::ProbeRed(o7parts::PartIndex(part)), o7parts::ProbeGreen(state),
               margin ? o7parts::kProbeMarginBlue : o7parts::kProbeCentreBlue);
}

// The image set shipped with the library, loaded while this lives.
struct ShippedImages
{
    ShippedImages()
    {
        CWVPOffice2007Images::Instance()->SetHandle(::GetModuleHandleW(nullptr));
    }
    ~ShippedImages()
    {
        CWVPOffice2007Images::Instance()->SetHandle(nullptr);
    }
};

// The pixel of an item rectangle `along` pixels from its start and `across` from its outer side.
CPoint AlongAcross(int position, const CRect& r, int along, int across)
{
    switch (position)
    {
    case wvpTabPositionLeft:
        return CPoint(r.left + across, r.top + along);
    case wvpTabPositionBottom:
        return CPoint(r.left + along, r.bottom - 1 - across);
    case wvpTabPositionRight:
        return CPoint(r.right - 1 - across, r.top + along);
    default:
        return CPoint(r.left + along, r.top + across);
    }
}

// Three fixed-length items, by default with the middle one selected and the last one under the mouse.
struct ImageScene
{
    ImageScene(int appearance, int position, CRect rc = CRect(0, 0, 400, 120), int selected = 1,
               LPCWSTR caption = nullptr)
        : canvas(rc.Width(), rc.Height(), kPaper)
    {
        paint.SetAppearance(appearance);
        paint.SetPosition(position);
        paint.SetLayout(wvpTabLayoutFixed);
        paint.m_nFixedItemLength = 80;
        strip.reset(new tabtest::Strip(&paint, nullptr, rc));
        for (LPCWSTR name : {L"A", L"B", L"C"})
            strip->Add(caption ? caption : name);
        strip->SetCurSel(selected);
        if (selected == 1)
            strip->Hover(strip->GetItem(2));
        strip->Reposition();
        strip->Paint(canvas.dc());
    }
    CRect Item(int i) const
    {
        return strip->GetItem(i)->GetRect();
    }
    static constexpr COLORREF kPaper = RGB(255, 0, 255);
    Paint paint;
    std::unique_ptr<tabtest::Strip> strip;
    DibCanvas canvas;
};
} // namespace

TEST(TabOffice2007Sets, PalettesReadTheImageSetsColoursOrFallBackToTheBlueOffice2003Ones)
{
    {
        ProbeImages images;
        Paint paint;
        Paint::CColorSet* set = paint.SetColor(wvpTabColorOffice2007);
        auto* office = dynamic_cast<Paint::CColorSetOffice2007*>(set);
        ASSERT_NE(nullptr, office);
        EXPECT_EQ(KeyColor("TabManager", "FrameBorder"), set->m_clrFrameBorder.GetColor());
        EXPECT_EQ(KeyColor("TabManager", "FrameBorder"), set->m_clrTabBorderSelected.GetColor());
        EXPECT_EQ(KeyColor("TabManager", "DarkShadow"), set->m_clrTabBorder.GetColor());
        EXPECT_EQ(KeyColor("TabManager", "LightShadow"), set->m_clrTabInnerEdge.GetColor());
        EXPECT_EQ(KeyColor("Ribbon", "RibbonFace"), set->m_clrHeaderFace.clrLight.GetColor());
        EXPECT_EQ(KeyColor("Ribbon", "RibbonFace"), set->m_clrHeaderFace.clrDark.GetColor());
        EXPECT_EQ(KeyColor("Window", "ButtonFace"), set->m_clrButtonNormal.GetColor());
        EXPECT_EQ(KeyColor("Window", "HighlightChecked"), set->m_clrButtonSelected.GetColor());
        EXPECT_EQ(KeyColor("Window", "HighlightSelected"), set->m_clrButtonHighlighted.GetColor());
        EXPECT_EQ(KeyColor("Ribbon", "TabNormalText"), set->m_clrTextNormal.GetColor());
        EXPECT_EQ(KeyColor("Ribbon", "TabSelectedText"), set->m_clrTextSelected.GetColor());
        EXPECT_EQ(KeyColor("Ribbon", "TabNormalText"), office->m_clrNavigateButtonText.GetColor());
        EXPECT_TRUE(office->m_bLunaColors);

        set = paint.SetColor(wvpTabColorAccess2007);
        auto* access = dynamic_cast<Paint::CColorSetAccess2007*>(set);
        ASSERT_NE(nullptr, access);
        EXPECT_EQ(RGB(0, 0, 0), set->m_clrTextNormal.GetColor());
        EXPECT_EQ(RGB(0, 0, 0), set->m_clrTextSelected.GetColor());
        EXPECT_EQ(KeyColor("TabManager", "AccessBorder"), set->m_clrFrameBorder.GetColor());
        EXPECT_EQ(KeyColor("TabManager", "AccessBorder"), set->m_clrTabBorderSelected.GetColor());
        EXPECT_EQ(KeyColor("TabManager", "AccessHeader"), set->m_clrHeaderFace.clrLight.GetColor());
        EXPECT_EQ(KeyColor("Ribbon", "TabNormalText"), access->m_clrNavigateButtonText.GetColor());
    }
    {
        ProbeImages none(FALSE);
        Paint paint;
        Paint::CColorSet* set = paint.SetColor(wvpTabColorAccess2007);
        EXPECT_EQ(RGB(162, 192, 246), set->m_clrButtonNormal.GetColor());
        EXPECT_EQ(RGB(255, 194, 115), set->m_clrButtonSelected.GetColor());
        EXPECT_EQ(RGB(59, 97, 156), set->m_clrFrameBorder.GetColor());
        EXPECT_EQ(WVPColorManager()->GetColor(33), set->m_clrButtonPressed.GetColor());
        EXPECT_EQ(::GetSysColor(COLOR_BTNTEXT), set->m_clrTextNormal.GetColor());
    }
}

TEST(TabOffice2007Sets, ImageTabsShowTheirStatesOnEverySide)
{
    ProbeImages images;
    struct Probe
    {
        int item;
        int along;  // from the item's start; below 0 from the end of its lengthened tab
        int across; // from its outer side
        COLORREF expected;
        const char* what;
    };
    struct Case
    {
        int appearance;
        int position;
        std::vector<Probe> probes;
    };
    const COLORREF face = KeyColor("Ribbon", "RibbonFace");
    const Case cases[] = {
        {wvpTabAppearancePropertyPage2007,
         wvpTabPositionTop,
         {{1, 40, 10, PartColor("RIBBONTAB", 3, false), "selected tab"},
          {1, 2, 10, PartColor("RIBBONTAB", 3, true), "selected tab's margin"},
          {2, 40, 10, PartColor("RIBBONTAB", 1, false), "tab under the mouse"},
          {0, 40, 10, face, "no tab behind a plain caption"}}},
        {wvpTabAppearancePropertyPage2007,
         wvpTabPositionLeft,
         {{1, 40, 10, PartColor("RIBBONTAB", 3, false), "selected tab"},
          {1, 2, 10, PartColor("RIBBONTAB", 3, true), "selected tab's margin"},
          {0, 40, 10, face, "no tab behind a plain caption"}}},
        {wvpTabAppearancePropertyPageAccess2007,
         wvpTabPositionTop,
         {{0, 40, 12, PartColor("ACCESSTAB", 0, false), "tab"},
          {0, 2, 12, PartColor("ACCESSTAB", 0, true), "start margin"},
          {1, 40, 12, PartColor("ACCESSTAB", 2, false), "selected tab"},
          {2, 40, 12, PartColor("ACCESSTAB", 1, false), "tab under the mouse"}}},
        {wvpTabAppearancePropertyPageAccess2007,
         wvpTabPositionBottom,
         {{0, 40, 12, PartColor("ACCESSTAB", 0, false), "tab"},
          {1, 40, 12, PartColor("ACCESSTAB", 2, false), "selected tab"},
          {1, 2, 12, PartColor("ACCESSTAB", 2, true), "start margin"}}},
        {wvpTabAppearancePropertyPageAccess2007,
         wvpTabPositionRight,
         {{0, 40, 12, PartColor("ACCESSTAB", 0, false), "tab"},
          {0, 8, 12, PartColor("ACCESSTAB", 0, false), "past the narrow start margin"},
          {0, -15, 12, PartColor("ACCESSTAB", 0, true), "in the wide end margin"}}},
    };
    for (const Case& c : cases)
    {
        ImageScene scene(c.appearance, c.position, CRect(0, 0, 400, 400));
        for (const Probe& p : c.probes)
        {
            const CRect r = scene.Item(p.item);
            const int length = WVPIsTabPositionVertical(c.position) ? r.Height() : r.Width();
            const int along =
                p.along >= 0 ? p.along : length + scene.paint.GetAppearanceSet()->m_nButtonHeight / 2 - 1 + p.along;
            const CPoint at = AlongAcross(c.position, r, along, p.across);
            EXPECT_EQ(p.expected, scene.canvas.At(at.x, at.y))
                << "appearance " << c.appearance << " position " << c.position << " item " << p.item << ": " << p.what
                << " at " << at.x << "," << at.y;
        }
    }
}

TEST(TabOffice2007Sets, AccessTabsReachUnderTheNextItemButLeaveItsCaptionInView)
{
    // The selected tab is drawn last and reaches into the next item; that item's caption starts six
    // pixels in and must not be covered. The next item shows no tab of its own, so what lies behind
    // its caption is the header exactly as behind the last item.
    ShippedImages images;
    ASSERT_TRUE(CWVPOffice2007Images::Instance()->IsValid());
    for (int position : {wvpTabPositionTop, wvpTabPositionBottom, wvpTabPositionLeft, wvpTabPositionRight})
    {
        ImageScene scene(wvpTabAppearancePropertyPageAccess2007, position, CRect(0, 0, 400, 400), 0, L"");
        const CRect first = scene.Item(0), next = scene.Item(1), last = scene.Item(2);
        const bool vertical = WVPIsTabPositionVertical(position);
        const int length = vertical ? first.Height() : first.Width();
        const int depth = vertical ? first.Width() : first.Height();
        ASSERT_EQ(length, vertical ? next.top - first.top : next.left - first.left);
        int covered = 0;
        for (int along = 5; along < 11; ++along)
            for (int across = 3; across < depth * 3 / 4; ++across)
            {
                const CPoint at = AlongAcross(position, next, along, across);
                const CPoint behind = AlongAcross(position, last, along, across);
                if (scene.canvas.At(at.x, at.y) != scene.canvas.At(behind.x, behind.y) && ++covered <= 3)
                    ADD_FAILURE() << "position " << position << ": the selected tab covers " << at.x << "," << at.y;
            }
        EXPECT_EQ(0, covered) << "position " << position;
        // Its foot still reaches under the next item.
        const CPoint foot = AlongAcross(position, next, 1, depth - 2);
        const CPoint bare = AlongAcross(position, last, 1, depth - 2);
        EXPECT_NE(scene.canvas.At(bare.x, bare.y), scene.canvas.At(foot.x, foot.y)) << "position " << position;
    }
}

TEST(TabOffice2007Sets, RibbonTabsFrameTheClientWithTheGroupsPicture)
{
    ProbeImages images;
    ImageScene scene(wvpTabAppearancePropertyPage2007, wvpTabPositionTop);
    const CRect header = scene.strip->m_rcHeaderRect;
    EXPECT_EQ(PartColor("RIBBONGROUPS", 0, false), scene.canvas.At(200, 80));
    EXPECT_EQ(PartColor("RIBBONGROUPS", 0, true), scene.canvas.At(200, 118));
    EXPECT_EQ(KeyColor("Ribbon", "RibbonFace"), scene.canvas.At(390, header.top + 2));
    // An Access button is never lower than 24 pixels.
    ImageScene access(wvpTabAppearancePropertyPageAccess2007, wvpTabPositionTop);
    EXPECT_GE(access.paint.GetAppearanceSet()->m_nButtonHeight, 24);
    EXPECT_GE(access.Item(0).Height(), 24);
    EXPECT_EQ(KeyColor("TabManager", "AccessBorder"), access.canvas.At(200, 119));
}

TEST(TabOffice2007Sets, WithoutTheImageSetTheImageTabsDrawNothingButKeepTheirHeader)
{
    ProbeImages none(FALSE);
    for (int appearance : {wvpTabAppearancePropertyPage2007, wvpTabAppearancePropertyPageAccess2007})
    {
        ImageScene scene(appearance, wvpTabPositionTop);
        EXPECT_GE(scene.strip->m_rcHeaderRect.Height(), 18) << "appearance " << appearance;
        // No tab and no caption: every item shows the one colour under it (its last row is the
        // client frame's).
        for (int i = 0; i < 3; ++i)
        {
            CRect r = scene.Item(i);
            r.bottom -= 1;
            const COLORREF under = scene.canvas.At(r.left + 1, r.top + 1);
            int others = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    others += scene.canvas.At(x, y) != under;
            EXPECT_EQ(0, others) << "appearance " << appearance << " item " << i;
        }
    }
}

TEST(TabOffice2007Sets, NavigateButtonsUnderTheMouseTakeTheToolbarButtonPicture)
{
    ProbeImages images;
    Paint paint;
    paint.SetColor(wvpTabColorOffice2007);
    tabtest::Strip strip(&paint, nullptr, CRect(0, 0, 100, 30));
    strip.Add(L"A");
    CWVPTabManagerNavigateButton* button = strip.GetNavigateButton(WVP_TAB_NAVIGATE_RIGHT);
    button->SetEnabled(TRUE);
    DibCanvas canvas(22, 22, RGB(255, 0, 255));
    CDC* dc = CDC::FromHandle(canvas.dc());
    CRect rc(0, 0, 22, 22);
    // Not under the mouse: only the glyph colour.
    paint.GetColorSet()->FillNavigateButton(dc, button, &rc);
    EXPECT_EQ(0, canvas.Painted());
    EXPECT_EQ(KeyColor("Ribbon", "TabNormalText"), ::GetTextColor(canvas.dc()));
    strip.HoverButton(button);
    paint.GetColorSet()->FillNavigateButton(dc, button, &rc);
    EXPECT_EQ(PartColor("TOOLBARBUTTONS22", 0, true), canvas.At(3, 3));
    EXPECT_EQ(PartColor("TOOLBARBUTTONS22", 0, false), canvas.At(11, 11));
    EXPECT_EQ(RGB(0, 0, 0), ::GetTextColor(canvas.dc()));
}
