// The palettes of the tab strips: what SetColor installs, the colours each palette takes from the
// system colours and the Windows colour scheme, overrides that survive a refresh, and the fills of
// items, state buttons and navigate buttons read back from DIB sections.
#include "RwTest.h"
#include "DibCanvas.h"
#include "TabStrip.h"
#include "tests/uilib/themes/SchemeThemeFixtures.h"
#include "uilib/tabs/TabManagerNavigateButton.h"
#include "uilib/tabs/TabPaintManagerAppearanceSets.h"
#include "uilib/tabs/TabPaintManagerColorSets.h"
#include "uilib/foundation/ColorManager.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <typeinfo>

namespace
{
using Paint = CWVPTabPaintManager;

// Expected colours that are only known once the palette has refreshed: a system colour or a colour
// of the colour manager by its number.
const COLORREF kManagerColor = 0x2000000;
// Marks a colour manager entry by adding its number to 0x2000000. RGB values stop at 0xFFFFFF, so
// a marked value cannot be mistaken for a real colour: Managed(48) is 0x2000030. The marker lets a
// table name a colour before the palette under test exists.
COLORREF Managed(UINT index)
{
    return kManagerColor + index;
}
// Turns a marked value into the manager's colour at the moment of the call and hands other values
// back unchanged. Call it after the palette has been installed and while the style it was built
// under is still in place, otherwise the expected colour may come from another state of the
// manager.
COLORREF Resolve(COLORREF expected)
{
    // Only numbers 0 to 63 count as marked. Managed(64) would fall through and be compared as it
    // stands.
    if (expected >= kManagerColor && expected < kManagerColor + 64)
        return WVPColorManager()->GetColor(UINT(expected - kManagerColor));
    return expected;
}

// Compares channel by channel, with the tolerance included: at tolerance 8 a red of 200 matches
// 208 but not 209. The channel bytes are promoted to int before the subtraction, so a negative
// difference reaches abs intact. Tolerance 0 asks for equal channels.
BOOL Near(COLORREF a, COLORREF b, int tolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}
} // namespace

TEST(TabColorSets, SetColorInstallsThePaletteAndOverridesSurviveItsRefresh)
{
    struct Case
    {
        int color;
        // A type_info object lives until the program ends, so the table can hold references to the
        // results of typeid.
        const std::type_info& type;
    };
    const Case cases[] = {
        {wvpTabColorDefault, typeid(Paint::CColorSetDefault)},
        {wvpTabColorVisualStudio, typeid(Paint::CColorSetVisualStudio)},
        {wvpTabColorOffice2003, typeid(Paint::CColorSetOffice2003)},
        {wvpTabColorWinXP, typeid(Paint::CColorSetWinXP)},
        {wvpTabColorWhidbey, typeid(Paint::CColorSetWhidbey)},
        {wvpTabColorOffice2007, typeid(Paint::CColorSetOffice2007)},
        {wvpTabColorVisualStudio2008, typeid(Paint::CColorSetVisualStudio2008)},
        {wvpTabColorAccess2007, typeid(Paint::CColorSetAccess2007)},
        {3, typeid(Paint::CColorSetDefault)}, // not a single bit
        {0, typeid(Paint::CColorSetDefault)},
    };
    for (const Case& c : cases)
    {
        // A new paint manager for each case keeps the overrides set below from reaching the next
        // palette.
        Paint paint;
        Paint::CColorSet* set = paint.SetColor(c.color);
        ASSERT_NE(nullptr, set);
        EXPECT_EQ(set, paint.GetColorSet());
        // The requested number is kept even where the palette falls back: after SetColor(3) the
        // set is the default one, yet GetColor still answers 3.
        EXPECT_EQ(c.color, paint.GetColor());
        // typeid on the dereferenced pointer gives the dynamic type, so this asks for the exact
        // class. A palette that merely derives from the expected one fails, which a dynamic_cast
        // would let through.
        EXPECT_TRUE(typeid(*set) == c.type) << "colour " << c.color << " is " << typeid(*set).name();
        // Overrides win over every refresh, the paint manager's and the palette's own.
        set->m_clrButtonNormal.SetOverride(RGB(1, 2, 3));
        set->m_clrFrameBorder.SetOverride(RGB(4, 5, 6));
        // One end of a gradient is overridden too, because its colours are separate fields nested
        // inside the header face and need the same protection as the plain ones.
        set->m_clrHeaderFace.clrLight.SetOverride(RGB(7, 8, 9));
        paint.RefreshMetrics();
        set->RefreshMetrics();
        EXPECT_EQ(RGB(1, 2, 3), set->m_clrButtonNormal.GetColor()) << "colour " << c.color;
        EXPECT_EQ(RGB(4, 5, 6), set->m_clrFrameBorder.GetColor()) << "colour " << c.color;
        EXPECT_EQ(RGB(7, 8, 9), set->m_clrHeaderFace.clrLight.GetColor()) << "colour " << c.color;
        // The normal text colour was not overridden, so this shows that the refresh filled in the
        // rest of the palette.
        EXPECT_NE(WVP_COLOR_UNSET, set->m_clrTextNormal.GetColor()) << "colour " << c.color;
    }
}

// Each row sets up a visual style and an appearance, installs a palette and compares four of its
// colours. No refresh is called here, so the values must already be in place when SetColor
// returns.
TEST(TabColorSets, PalettesTakeTheColoursOfTheWindowsColourScheme)
{
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE), shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF window = ::GetSysColor(COLOR_WINDOW), text = ::GetSysColor(COLOR_BTNTEXT);
    struct Case
    {
        int color;
        const Style* style;
        BOOL disableLuna;
        int appearance;
        // These are compared, in this order, with the normal and selected button colours, the
        // frame border and the light end of the header gradient.
        COLORREF normal, selected, frame, headerStart;
    };
    // Rows come in contrasting groups. Office 2003 under kOlive expects RGB(208, 222, 170) for a
    // normal button, and the same row with disableLuna set expects the plain button face. Likewise
    // the Excel appearance changes the normal colour of the default palette from face to window.
    const Case cases[] = {
        {wvpTabColorDefault, &kNoStyle, FALSE, 0, face, face, shadow, face},
        {wvpTabColorDefault, &kNoStyle, FALSE, wvpTabAppearanceExcel, window, face, text, face},
        {wvpTabColorVisualStudio, &kNoStyle, FALSE, 0, face, face, shadow, Managed(48)},
        {wvpTabColorVisualStudio, &kNoStyle, FALSE, wvpTabAppearanceStateButtons, face, face, shadow, face},
        {wvpTabColorVisualStudio, &kNoStyle, FALSE, wvpTabAppearanceExcel, face, window, shadow, face},
        {wvpTabColorWinXP, &kNoStyle, FALSE, 0, face, face, shadow, face},
        {wvpTabColorOffice2003, &kNoStyle, FALSE, 0, face, Managed(36), shadow, face},
        {wvpTabColorOffice2003, &kOlive, FALSE, 0, RGB(208, 222, 170), RGB(255, 194, 115), RGB(96, 128, 88),
         RGB(242, 241, 228)},
        {wvpTabColorOffice2003, &kOlive, TRUE, 0, face, face, shadow, face},
        {wvpTabColorOffice2003, &kAero, FALSE, 0, RGB(162, 192, 246), RGB(255, 194, 115), RGB(59, 97, 156),
         RGB(196, 218, 250)},
        {wvpTabColorOffice2003, &kSilver, FALSE, wvpTabAppearanceStateButtons, RGB(217, 217, 230), RGB(255, 194, 115),
         RGB(124, 124, 148), face},
        // Whidbey and Visual Studio 2008: the Office 2003 colours while the scheme colours are
        // allowed, their own faces when they are not.
        {wvpTabColorWhidbey, &kBlue, FALSE, 0, RGB(162, 192, 246), RGB(255, 194, 115), RGB(59, 97, 156),
         RGB(196, 218, 250)},
        {wvpTabColorWhidbey, &kSilver, TRUE, 0, RGB(245, 245, 248), window, Managed(57), RGB(238, 238, 238)},
        {wvpTabColorWhidbey, &kOlive, TRUE, 0, face, window, Managed(57), RGB(228, 226, 213)},
        {wvpTabColorVisualStudio2008, &kOlive, FALSE, 0, RGB(208, 222, 170), RGB(255, 194, 115), RGB(96, 128, 88),
         RGB(242, 241, 228)},
        {wvpTabColorVisualStudio2008, &kBlue, TRUE, 0, face, RGB(193, 210, 238), RGB(152, 181, 226), face},
        {wvpTabColorVisualStudio2008, &kAero, TRUE, 0, RGB(152, 180, 210), RGB(210, 230, 250), RGB(105, 161, 191),
         face},
        {wvpTabColorVisualStudio2008, &kNoStyle, TRUE, 0, face, face, Managed(57), face},
    };
    for (const Case& c : cases)
    {
        // Declared ahead of the paint manager, so the style is in place before the palette is
        // built and is taken away after the palette has been destroyed.
        DetectedStyle style(c.style->file, c.style->color);
        Paint paint;
        // The switch and the appearance go in before SetColor, so that the palette sees both when
        // it picks its colours.
        paint.m_bDisableLunaColors = c.disableLuna;
        paint.SetAppearance(c.appearance);
        Paint::CColorSet* set = paint.SetColor(c.color);
        const std::string at = "colour " + std::to_string(c.color) + " " + c.style->name +
                               (c.disableLuna ? " disabled" : "") + " appearance " + std::to_string(c.appearance);
        // The expected value is resolved only now, after SetColor, so a marked colour is looked up
        // in the manager as it stands for this style.
        EXPECT_EQ(Resolve(c.normal), set->m_clrButtonNormal.GetColor()) << at;
        EXPECT_EQ(Resolve(c.selected), set->m_clrButtonSelected.GetColor()) << at;
        EXPECT_EQ(Resolve(c.frame), set->m_clrFrameBorder.GetColor()) << at;
        EXPECT_EQ(Resolve(c.headerStart), set->m_clrHeaderFace.clrLight.GetColor()) << at;
    }
}

namespace
{
// What a fill is asked to draw.
enum FillKind
{
    // The scene draws for the first item. For the normal, hot and pressed kinds the second item
    // holds the selection, so the first shows its state without being selected.
    kItemNormal,
    kItemSelected,
    kItemHot,
    kItemPressed,
    kStateButton,
    kNavigateHot,
};

// One item of a top strip in the palette, and the fill drawn into a 20 x 20 canvas.
struct FillScene
{
    // Does all the work of a scene: it installs the palette, builds the strip, brings the first
    // item or the navigate button into the wanted state and draws one fill. The magenta background
    // makes pixels that the fill leaves untouched stand out.
    FillScene(int color, const Style& s, BOOL disableLuna, int appearance, FillKind kind)
        : style(s.file, s.color), canvas(20, 20, RGB(255, 0, 255))
    {
        paint.m_bDisableLunaColors = disableLuna;
        paint.SetAppearance(appearance);
        set = paint.SetColor(color);
        strip.reset(new tabtest::Strip(&paint, nullptr, CRect(0, 0, 300, 40)));
        CWVPTabManagerItem* item = strip->Add(L"Item");
        strip->Add(L"Other");
        strip->Add(L"Third");
        // Index 0 is the item drawn. Selecting it for the selected and state button kinds, and
        // index 1 otherwise, separates the selected look from the others.
        strip->SetCurSel(kind == kItemSelected || kind == kStateButton ? 0 : 1);
        if (kind == kItemHot)
            strip->Hover(item);
        if (kind == kItemPressed)
            strip->Press(item);
        strip->Reposition();
        CDC* dc = CDC::FromHandle(canvas.dc());
        // The fill goes into a fixed square instead of the item's own rectangle, so the probe
        // points hold whatever the caption measures.
        const CRect rc(0, 0, 20, 20);
        switch (kind)
        {
        case kStateButton:
            set->FillStateButton(dc, rc, item);
            break;
        case kNavigateHot: {
            CWVPTabManagerNavigateButton* button = strip->GetNavigateButton(WVP_TAB_NAVIGATE_RIGHT);
            // The button is enabled and put under the mouse after Reposition and just before the
            // fill, with no further layout in between.
            button->SetEnabled(TRUE);
            strip->HoverButton(button);
            // The fill takes its rectangle by pointer, so it gets a copy of its own.
            CRect at = rc;
            set->FillNavigateButton(dc, button, &at);
            // The fill leaves the glyph's colour as the text colour of the device context. It has
            // to be read here, before anything else draws on the canvas.
            glyph = ::GetTextColor(canvas.dc());
            break;
        }
        default:
            returned = set->FillPropertyButton(dc, rc, item);
            break;
        }
    }
    // Member order matters. Members are destroyed in reverse, so the strip goes before the paint
    // manager it points to, and the paint manager goes before the style it was built under.
    DetectedStyle style;
    Paint paint;
    Paint::CColorSet* set = nullptr;
    std::unique_ptr<tabtest::Strip> strip;
    DibCanvas canvas;
    COLORREF returned = WVP_COLOR_UNSET;
    COLORREF glyph = WVP_COLOR_UNSET;
};
} // namespace

// Each row draws one fill and reads two pixels. For a gradient these are the top and bottom of the
// middle column, (10, 0) and (10, 19); for a framed button they are an edge and its opposite edge
// or the inside.
TEST(TabColorSets, PalettesFillItemsStateButtonsAndNavigateButtonsInTheirOwnLook)
{
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE), shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT), text = ::GetSysColor(COLOR_BTNTEXT);
    const COLORREF white = RGB(255, 255, 255);
    // The pale end of a gradient is computed with the colour manager's own mixing function, so the
    // expected value follows the base colour of the row.
    auto lighter = [white](COLORREF c) { return CWVPColorManager::MixColors(c, white, 300); };
    struct Case
    {
        const char* what;
        int color;
        const Style* style;
        BOOL disableLuna;
        int appearance;
        FillKind kind;
        POINT a;
        COLORREF atA;
        POINT b;
        COLORREF atB;
        // The largest difference allowed in each channel. The gradient rows allow a few steps,
        // because the outermost pixel row need not hit the end colour exactly; flat fills and
        // frame lines use 0.
        int tolerance;
    };
    const COLORREF olive = RGB(208, 222, 170);
    const Case cases[] = {
        // Gradients run from the outer side (top) to the client side (bottom).
        {"office 2003 item",
         wvpTabColorOffice2003,
         &kOlive,
         FALSE,
         0,
         kItemNormal,
         {10, 0},
         lighter(olive),
         {10, 19},
         olive,
         8},
        {"office 2003 hot item",
         wvpTabColorOffice2003,
         &kOlive,
         FALSE,
         0,
         kItemHot,
         {10, 0},
         lighter(RGB(255, 240, 199)),
         {10, 19},
         RGB(255, 240, 199),
         8},
        {"office 2003 pressed item",
         wvpTabColorOffice2003,
         &kOlive,
         FALSE,
         0,
         kItemPressed,
         {10, 0},
         lighter(RGB(254, 142, 75)),
         {10, 19},
         RGB(254, 142, 75),
         8},
        {"office 2003 state button",
         wvpTabColorOffice2003,
         &kOlive,
         FALSE,
         0,
         kStateButton,
         {0, 5},
         RGB(63, 93, 56),
         {10, 10},
         RGB(255, 192, 111),
         0},
        {"office 2003 hot navigate button",
         wvpTabColorOffice2003,
         &kOlive,
         FALSE,
         0,
         kNavigateHot,
         {0, 0},
         RGB(63, 93, 56),
         {10, 1},
         RGB(255, 242, 200),
         6},
        {"office 2003 classic hot navigate button",
         wvpTabColorOffice2003,
         &kNoStyle,
         FALSE,
         0,
         kNavigateHot,
         {0, 0},
         Managed(32),
         {10, 10},
         Managed(31),
         0},
        {"whidbey scheme item",
         wvpTabColorWhidbey,
         &kSilver,
         TRUE,
         0,
         kItemNormal,
         {10, 0},
         lighter(RGB(245, 245, 248)),
         {10, 19},
         RGB(245, 245, 248),
         4},
        {"whidbey plain selected item",
         wvpTabColorWhidbey,
         &kNoStyle,
         FALSE,
         0,
         kItemSelected,
         {10, 0},
         Managed(36),
         {10, 19},
         Managed(36),
         0},
        {"visual studio 2008 selected item",
         wvpTabColorVisualStudio2008,
         &kNoStyle,
         FALSE,
         0,
         kItemSelected,
         {10, 0},
         RGB(253, 253, 253),
         {10, 19},
         Managed(36),
         8},
        {"visual studio 2008 plain item",
         wvpTabColorVisualStudio2008,
         &kNoStyle,
         FALSE,
         0,
         kItemNormal,
         {10, 0},
         face,
         {10, 19},
         face,
         0},
        {"default selected state button",
         wvpTabColorDefault,
         &kNoStyle,
         FALSE,
         0,
         kStateButton,
         {0, 5},
         shadow,
         {19, 5},
         light,
         0},
        {"default hot navigate button",
         wvpTabColorDefault,
         &kNoStyle,
         FALSE,
         0,
         kNavigateHot,
         {0, 5},
         light,
         {19, 5},
         shadow,
         0},
        {"visual studio hot navigate button",
         wvpTabColorVisualStudio,
         &kNoStyle,
         FALSE,
         0,
         kNavigateHot,
         {0, 5},
         face,
         {19, 5},
         text,
         0},
    };
    for (const Case& c : cases)
    {
        // The constructor has already drawn the fill, so the canvas can be read at once. The scene
        // stays alive through the checks below, which keeps its style in place while Resolve looks
        // up marked colours.
        FillScene scene(c.color, *c.style, c.disableLuna, c.appearance, c.kind);
        const COLORREF a = scene.canvas.At(c.a.x, c.a.y), b = scene.canvas.At(c.b.x, c.b.y);
        // A failure prints the pixel as a COLORREF in hex, with blue first: RGB(208, 222, 170)
        // appears as aaded0.
        EXPECT_TRUE(Near(Resolve(c.atA), a, c.tolerance))
            << c.what << ": " << std::hex << a << " at " << std::dec << c.a.x << "," << c.a.y;
        EXPECT_TRUE(Near(Resolve(c.atB), b, c.tolerance))
            << c.what << ": " << std::hex << b << " at " << std::dec << c.b.x << "," << c.b.y;
    }
}

TEST(TabColorSets, TheClassicStateButtonIsDitheredAndTheGlyphsTakeThePaletteColour)
{
    {
        FillScene scene(wvpTabColorDefault, kNoStyle, FALSE, 0, kStateButton);
        const COLORREF face = ::GetSysColor(COLOR_BTNFACE), light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
        // A checkerboard of the face and the highlight inside the sunken frame.
        for (int y = 2; y < 18; ++y)
            for (int x = 2; x < 18; ++x)
            {
                const COLORREF c = scene.canvas.At(x, y);
                EXPECT_TRUE(c == face || c == light) << x << "," << y;
                // Side neighbours must differ and diagonal neighbours must match, which together
                // with the two allowed colours forces a checkerboard. The loops stop at 17, so the
                // farthest pixel read is (18, 18), still inside the 20 x 20 canvas. The check
                // needs a system scheme where face and highlight differ.
                EXPECT_NE(c, scene.canvas.At(x + 1, y)) << x << "," << y;
                EXPECT_EQ(c, scene.canvas.At(x + 1, y + 1)) << x << "," << y;
            }
    }
    struct Case
    {
        int color;
        COLORREF glyph;
    };
    const Case cases[] = {
        {wvpTabColorDefault, ::GetSysColor(COLOR_BTNTEXT)},
        {wvpTabColorVisualStudio, Managed(49)},
        {wvpTabColorOffice2003, Managed(45)},
    };
    for (const Case& c : cases)
    {
        FillScene scene(c.color, kNoStyle, FALSE, 0, kNavigateHot);
        // Compared while the scene is alive, so the manager's colour and the glyph colour belong
        // to the same state.
        EXPECT_EQ(Resolve(c.glyph), scene.glyph) << "colour " << c.color;
    }
}

TEST(TabColorSets, TheVisualStylePaletteDrawsTabsThroughTheStyleWhenOneIsInUse)
{
    // Run in the classic prefix and again in the themed one.
    Paint paint;
    paint.SetColor(wvpTabColorWinXP);
    tabtest::Strip strip(&paint, nullptr, CRect(0, 0, 300, 60));
    strip.Add(L"First");
    strip.Add(L"Second");
    strip.SetCurSel(0);
    strip.Reposition();
    Paint::CColorSet* set = paint.GetColorSet();
    // The canvas is as large as the strip, so the item's rectangle can be used on it without an
    // offset.
    DibCanvas canvas(300, 60, RGB(255, 0, 255));
    // The second item is not the selected one, so this is the look of a plain tab.
    const CRect rc = strip.GetItem(1)->GetRect();
    const COLORREF returned = set->FillPropertyButton(CDC::FromHandle(canvas.dc()), rc, strip.GetItem(1));
    // Counts the runs of equal colour down the middle column, not the distinct colours: A, A, B, A
    // gives 3. Two rows are left out at either end to keep clear of the edges. A flat face gives
    // exactly 1.
    int colours = 0;
    COLORREF last = WVP_COLOR_UNSET;
    for (int y = rc.top + 2; y < rc.bottom - 2; ++y)
        if (canvas.At(rc.CenterPoint().x, y) != last)
            ++colours, last = canvas.At(rc.CenterPoint().x, y);
    if (set->IsAppThemed())
    {
        // The style's tab, not a flat face; no fill colour for the shapes, and no classic edges.
        EXPECT_EQ(WVP_COLOR_UNSET, returned);
        EXPECT_EQ(WVP_COLOR_UNSET, set->m_clrEdgeHighlight.GetColor());
        EXPECT_EQ(set->m_clrTextNormal.GetColor(), set->m_clrTextHighlighted.GetColor());
        // The magenta of the canvas is gone from the centre, so the style really painted there
        // even though no fill colour was returned.
        EXPECT_NE(RGB(255, 0, 255), canvas.At(rc.CenterPoint().x, rc.CenterPoint().y));
    }
    else
    {
        EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), returned);
        EXPECT_EQ(1, colours);
        EXPECT_EQ(::GetSysColor(COLOR_BTNHIGHLIGHT), set->m_clrEdgeHighlight.GetColor());
    }
    // The branches above follow whatever the palette reports, so they would pass in either run.
    // When this variable is set it pins down which run this is: "themed" demands a themed palette,
    // other values an unthemed one. Unset, nothing is checked.
    const char* state = ::getenv("RW_THEME_STATE");
    if (state)
        EXPECT_EQ(std::string(state) == "themed", set->IsAppThemed() != FALSE) << state;
}
