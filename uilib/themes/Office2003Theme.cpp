/*
 * Paints command bars, dock bars, grippers, separators and expand buttons with soft gradients in
 * the Office 2003 look. RefreshMetrics fills the gradients and colours held in the members, first
 * from system colours and then, if the colour scheme has a palette here, from that palette; the
 * drawing methods just read them, so it has to run before painting and again after a colour
 * change. m_bSchemeColors records whether a palette was applied, and without one several methods
 * use flat fills or the CWVPOfficeTheme drawing. Methods with a bDraw argument serve both layout
 * and painting: with FALSE they report or set sizes, with TRUE they draw.
 */
#include "uilib/themes/Office2003Theme.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/ShadowManager.h"
#include "uilib/foundation/ColorManager.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/themes/Office2003SchemeSet.h"

#include <algorithm>

namespace
{
const int kExpandSize = 16;
const int kExpandButtonWidth = 12;
// Tested with a plain AND, so a window style holding either of the two bits counts as a match, not
// just one holding both.
const DWORD kRightDockBarStyle = 0x4100;
// One set bit among the lowest four bar flags is enough for IsDockableGradientBar.
const DWORD kDockingFlags = 0xF;
// The image list masks out pixels of exactly this green, so a blended shade that came out as this
// value would vanish from the expand-button image as well.
const COLORREF kTransparent = RGB(0, 255, 0);

// The shades of the round expand-button image: 0 is the gradient's end colour, 255 transparent.
const BYTE kExpandShades[kExpandSize][kExpandSize] = {
    {255, 255, 255, 255, 234, 234, 234, 198, 198, 198, 198, 252, 255, 255, 255, 255},
    {255, 255, 255, 234, 252, 252, 234, 234, 198, 180, 144, 144, 198, 255, 255, 255},
    {255, 255, 234, 252, 252, 252, 234, 234, 198, 180, 144, 126, 108, 180, 255, 255},
    {255, 234, 252, 252, 252, 252, 234, 234, 198, 180, 144, 126, 108, 108, 198, 255},
    {252, 234, 252, 252, 252, 252, 234, 198, 198, 180, 144, 126, 108, 90, 90, 252},
    {234, 234, 234, 234, 234, 234, 234, 198, 180, 180, 144, 126, 108, 90, 72, 180},
    {198, 234, 234, 234, 234, 234, 198, 198, 180, 144, 126, 108, 90, 90, 72, 108},
    {180, 198, 198, 198, 198, 198, 180, 180, 144, 126, 126, 108, 90, 72, 72, 72},
    {180, 180, 180, 180, 180, 180, 144, 144, 126, 126, 108, 90, 90, 72, 54, 54},
    {180, 144, 144, 144, 144, 144, 144, 126, 126, 108, 108, 90, 72, 54, 36, 90},
    {198, 126, 126, 126, 126, 126, 126, 126, 108, 90, 72, 54, 54, 36, 36, 126},
    {252, 126, 108, 108, 108, 108, 108, 72, 72, 54, 54, 36, 36, 18, 18, 234},
    {255, 198, 90, 90, 90, 72, 72, 54, 54, 36, 36, 18, 18, 0, 108, 255},
    {255, 255, 144, 54, 54, 54, 36, 36, 18, 18, 18, 0, 0, 54, 255, 255},
    {255, 255, 255, 126, 36, 36, 18, 18, 18, 0, 0, 0, 72, 255, 255, 255},
    {255, 255, 255, 255, 234, 90, 36, 18, 0, 0, 54, 180, 255, 255, 255, 255},
};

// The three values go to SetDefaults in this order; drawing later reads them back as clrLight for
// the start and clrDark for the end.
struct Gradient
{
    COLORREF from, to;
    float factor;
};

// One fixed colour set of the blue, olive and silver schemes.
struct ColorSet
{
    // The palettes below are initialised by position, so a gradient added, removed or moved here
    // must be changed at the same place in all three, or colours silently land in the wrong
    // member.
    Gradient band, row, popuped, expandButton, rarelyUsed, expandImage, disabledIcon;
    COLORREF edgeLine, floatingCaption, paneBorder, tearOff, shadow;
    COLORREF colors[13];  // in the order of kSetIndexes
    COLORREF defaults[5]; // in the order of kSetDefaultIndexes
};

// Entry i names the slot that receives colors[i]: in the blue set RGB(39, 65, 118) is first and so
// becomes wvpColorGripper. The length 13 is repeated in ColorSet and in the SetColors call of
// RefreshMetrics, and the three must agree.
const int kSetIndexes[13] = {wvpColorGripper,       wvpColorSeparator,   wvpColorDisabled,    wvpColorPopupBack,
                             wvpColorPopupBorder,   wvpColorHotFill,     wvpColorHotBorder,   wvpColorPressedBorder,
                             wvpColorCheckedBorder, wvpColorPressedFill, wvpColorCheckedFill, wvpColorBarFace,
                             wvpColorPressedText};
// Pairs with defaults[] in the same way, but RefreshMetrics writes these slots one by one through
// SetDefault; the fifth blue value, RGB(144, 153, 174), ends up in COLOR_APPWORKSPACE. The loop
// there has its own copy of the count 5.
const int kSetDefaultIndexes[5] = {wvpColorIndeterminateFill, wvpColorMarkBorder, wvpColorPopupField, wvpColorLabelBack,
                                   COLOR_APPWORKSPACE};

const ColorSet kBlue = {
    {RGB(158, 190, 245), RGB(196, 218, 250), 0.5f},
    {RGB(221, 236, 254), RGB(129, 169, 226), 0.75f},
    {RGB(227, 239, 255), RGB(147, 181, 231), 0.5f},
    {RGB(117, 166, 241), RGB(0, 53, 145), 0.75f},
    {RGB(203, 221, 246), RGB(121, 161, 220), 0.5f},
    {RGB(227, 239, 254), RGB(129, 169, 226), 0.5f},
    {RGB(233, 236, 242), RGB(97, 122, 172), 0.5f},
    RGB(59, 97, 156),
    RGB(42, 102, 201),
    RGB(211, 211, 211),
    RGB(169, 199, 240),
    RGB(22, 30, 54),
    {RGB(39, 65, 118), RGB(106, 140, 203), RGB(109, 150, 208), RGB(246, 246, 246), RGB(0, 45, 150), RGB(255, 238, 194),
     RGB(0, 0, 128), RGB(0, 0, 128), RGB(0, 0, 128), RGB(254, 128, 62), RGB(255, 192, 111), RGB(196, 219, 249),
     RGB(0, 0, 0)},
    {RGB(216, 231, 252), RGB(158, 190, 245), RGB(203, 225, 252), RGB(189, 211, 247), RGB(144, 153, 174)},
};
const ColorSet kOlive = {
    {RGB(217, 217, 167), RGB(242, 241, 228), 0.5f},
    {RGB(244, 247, 222), RGB(183, 198, 145), 0.3f},
    {RGB(236, 240, 213), RGB(194, 206, 159), 0.5f},
    {RGB(176, 194, 140), RGB(96, 119, 107), 0.3f},
    {RGB(230, 230, 209), RGB(164, 180, 120), 0.3f},
    {RGB(236, 240, 213), RGB(184, 198, 147), 0.5f},
    {RGB(243, 244, 240), RGB(131, 144, 113), 0.5f},
    RGB(96, 128, 88),
    RGB(116, 134, 94),
    RGB(211, 211, 211),
    RGB(197, 212, 159),
    RGB(31, 34, 25),
    {RGB(81, 94, 51), RGB(96, 128, 88), RGB(159, 174, 122), RGB(244, 244, 238), RGB(117, 141, 94), RGB(255, 238, 194),
     RGB(63, 93, 56), RGB(63, 93, 56), RGB(63, 93, 56), RGB(254, 128, 62), RGB(255, 192, 111), RGB(209, 222, 173),
     RGB(0, 0, 0)},
    {RGB(226, 231, 191), RGB(171, 192, 138), RGB(216, 227, 182), RGB(222, 227, 189), RGB(151, 160, 123)},
};
const ColorSet kSilver = {
    {RGB(215, 215, 229), RGB(243, 243, 247), 0.5f},
    {RGB(249, 249, 255), RGB(156, 155, 183), 0.75f},
    {RGB(233, 231, 241), RGB(186, 185, 205), 0.5f},
    {RGB(179, 178, 200), RGB(118, 116, 146), 0.75f},
    {RGB(215, 215, 226), RGB(133, 131, 162), 0.5f},
    {RGB(232, 232, 241), RGB(176, 174, 197), 0.5f},
    {RGB(247, 245, 249), RGB(122, 121, 153), 0.5f},
    RGB(124, 124, 148),
    RGB(122, 121, 153),
    RGB(236, 234, 218),
    RGB(192, 192, 211),
    RGB(36, 32, 41),
    {RGB(84, 84, 117), RGB(110, 109, 143), RGB(168, 167, 190), RGB(253, 250, 255), RGB(124, 124, 148),
     RGB(255, 238, 194), RGB(75, 75, 111), RGB(75, 75, 111), RGB(75, 75, 111), RGB(254, 128, 62), RGB(255, 192, 111),
     RGB(219, 218, 228), RGB(0, 0, 0)},
    {RGB(223, 223, 234), RGB(177, 176, 195), RGB(214, 211, 231), RGB(214, 215, 231), RGB(155, 154, 179)},
};

// The result points to one of the constants above and is not to be freed. Null means that the
// scheme has no palette, in which case RefreshMetrics keeps the colours derived from the system.
const ColorSet* SetOfScheme(int scheme)
{
    return WVPOffice2003SchemeSet(scheme, kBlue, kOlive, kSilver);
}

void Apply(CWVPPaintManagerColorGradient& target, const Gradient& g)
{
    target.SetDefaults(g.from, g.to, g.factor);
}

COLORREF Mix(COLORREF a, COLORREF b, int weight)
{
    return CWVPColorManager::MixColors(a, b, weight);
}

// Left and right bars stack their controls downwards, so callers pass this result as the gradient
// direction to make the shading run across the bar's short side.
BOOL IsVerticalPosition(int position)
{
    return position == wvpBarLeft || position == wvpBarRight;
}

// Restores the clipping region of a device context when it goes out of scope.
class ClipGuard
{
  public:
    // SaveDC stores the whole device context state, so pens, fonts and colours selected after this
    // point are undone too, not just the clipping. m_dc has to stay declared before m_saved,
    // because members are initialised in declaration order and SaveDC needs the handle.
    explicit ClipGuard(CDC* pDC) : m_dc(pDC->GetSafeHdc()), m_saved(::SaveDC(m_dc))
    {
    }
    ~ClipGuard()
    {
        ::RestoreDC(m_dc, m_saved);
    }
    // A copy would restore the same saved state a second time, so copying is ruled out.
    ClipGuard(const ClipGuard&) = delete;
    ClipGuard& operator=(const ClipGuard&) = delete;

  private:
    HDC m_dc;
    int m_saved;
};
} // namespace

CWVPOffice2003Theme::CWVPOffice2003Theme() : m_bSchemeColors(FALSE), m_bSingleLineSeparators(FALSE)
{
    m_bFadedIcons = FALSE;
    m_bIconShadows = FALSE;
    // The checked, pressed and hot gradients are the same orange tones for every scheme.
    // RefreshMetrics does not set them, which is why they get their values here.
    m_grcChecked.SetDefaults(RGB(255, 213, 140), RGB(255, 173, 85), 0.5f);
    m_grcPressed.SetDefaults(RGB(254, 142, 75), RGB(255, 207, 139), 0.5f);
    m_grcHot.SetDefaults(RGB(255, 242, 200), RGB(255, 212, 151), 0.5f);
}

CWVPOffice2003Theme::~CWVPOffice2003Theme()
{
    m_ilExpandButton.DeleteImageList();
}

int CWVPOffice2003Theme::GetThemeType()
{
    return wvpThemeOffice2003;
}

// Calls IsFlatBar first, so a flat bar is refused whatever its docking flags say.
BOOL CWVPOffice2003Theme::IsDockableGradientBar(CWVPCommandBar* pBar)
{
    return !IsFlatBar(pBar) && (pBar->GetFlags() & kDockingFlags) != 0;
}

// Works in layers, and the order matters: the base metrics, then defaults mixed from system
// colours, then the scheme palette over them, and last the values derived from the result. A step
// moved ahead of its layer would be overwritten or would read stale colours.
void CWVPOffice2003Theme::RefreshMetrics()
{
    CWVPOfficeTheme::RefreshMetrics();
    if (CWinApp* app = AfxGetApp())
    {
        // A theme handle belongs to the visual style that was active when it was opened, so it is
        // closed and opened again. Without a main window it stays closed.
        m_themeStatus.CloseThemeData();
        if (app->m_pMainWnd)
            m_themeStatus.OpenThemeData(app->m_pMainWnd->GetSafeHwnd(), L"STATUS");
    }
    const COLORREF window = GetColor(COLOR_WINDOW), face = GetColor(COLOR_BTNFACE), shadow = GetColor(COLOR_BTNSHADOW);
    m_grcRarelyUsedColumn.SetDefaults(Mix(window, GetColor(wvpColorRarelyUsedColumn), 550),
                                      GetColor(wvpColorRarelyUsedColumn));
    // Row and band use the same two colours in opposite directions: the row runs from the lighter
    // mix to the face colour, the band from the face colour to the mix.
    m_grcRow.SetDefaults(Mix(face, window, 205), face);
    m_grcBand.SetDefaults(face, Mix(face, window, 205));
    m_grcPopuped.SetDefaults(GetColor(wvpColorPopupBack), Mix(window, face, 550));
    m_grcExpandButton.SetDefaults(Mix(GetColor(wvpColorIndeterminateFill), shadow, 51), shadow);
    m_grcExpandImage.SetDefaults(GetColor(wvpColorPopupBack), Mix(window, face, 550));
    m_clrTearOff.SetDefault(GetColor(wvpColorBarFace));
    m_clrEdgeLine.SetDefault(GetColor(wvpColorBarFace));
    m_floatingCaptionColor.SetDefault(shadow);
    m_clrPaneBorder.SetDefault(Mix(face, window, 70));
    m_colors[wvpColorBarGradientDark].SetDefault(WVPColorManager()->m_grcGradients[1].clrDark.GetColor());
    // On a display with few colours the gradients would show as coarse steps, so these four become
    // a solid face colour. A scheme palette found below still replaces them.
    if (CWVPColorManager::IsLowColorDisplay(nullptr))
    {
        for (CWVPPaintManagerColorGradient* g : {&m_grcRow, &m_grcBand, &m_grcPopuped, &m_grcExpandButton})
            g->SetDefaultSolid(face);
    }
    // Cleared on each refresh so that a switch from a Luna scheme to one without a palette brings
    // back the flat drawing paths.
    m_bSchemeColors = FALSE;

    if (const ColorSet* set = SetOfScheme(GetEffectiveColorScheme()))
    {
        Apply(m_grcBand, set->band);
        Apply(m_grcRow, set->row);
        Apply(m_grcPopuped, set->popuped);
        Apply(m_grcExpandButton, set->expandButton);
        Apply(m_grcRarelyUsedColumn, set->rarelyUsed);
        Apply(m_grcExpandImage, set->expandImage);
        Apply(m_faceGradient, set->disabledIcon);
        m_clrEdgeLine.SetDefault(set->edgeLine);
        m_floatingCaptionColor.SetDefault(set->floatingCaption);
        m_clrPaneBorder.SetDefault(set->paneBorder);
        m_clrTearOff.SetDefault(set->tearOff);
        m_pShadowManager->SetShadowColor(set->shadow);
        // SetColors walks both arrays in parallel, so the count must not exceed the length of
        // either one.
        SetColors(13, kSetIndexes, set->colors);
        for (int i = 0; i < 5; ++i)
            m_colors[kSetDefaultIndexes[i]].SetDefault(set->defaults[i]);
        // These slots get the same grey under each of the three palettes, so the value stands here
        // and not in ColorSet.
        for (int index : {58, 60, 35})
            m_colors[index].SetDefault(RGB(141, 141, 141));
        // Reads the caption colour back from the member, so it must follow the SetDefault on
        // m_floatingCaptionColor above.
        m_colors[wvpColorFloatingBorder].SetDefault(m_floatingCaptionColor.GetColor());
        m_bSchemeColors = TRUE;
    }
    // The popup's icon column copies the row gradient, so this waits until both the system
    // defaults and the palette have been applied.
    m_grcColumn.SetDefaultsFrom(m_grcRow);
    // Comes last because the image is built from m_grcExpandImage; a colour change does not reach
    // the button until the image is rebuilt here.
    CreateExpandButtonImage();
}

// Blends the start and end colours of m_grcExpandImage pixel by pixel according to kExpandShades
// and stores the result as a single masked image, which DrawSpecialControl paints for kind 1. The
// old list is deleted first, so the method can be called repeatedly.
void CWVPOffice2003Theme::CreateExpandButtonImage()
{
    m_ilExpandButton.DeleteImageList();
    const COLORREF from = m_grcExpandImage.clrLight.GetColor(), to = m_grcExpandImage.clrDark.GetColor();
    HDC screen = ::GetDC(nullptr);
    CBitmap bitmap;
    // The bitmap is made compatible with the screen and not with the new memory context, which
    // starts with a monochrome bitmap and would yield a black and white image. The CBitmap owns
    // the handle and deletes it on return.
    bitmap.Attach(::CreateCompatibleBitmap(screen, kExpandSize, kExpandSize));
    {
        HDC dc = ::CreateCompatibleDC(screen);
        // The previous bitmap is kept so that it can be selected back before the context is
        // deleted. That also frees our bitmap from the context, which it must be before the image
        // list takes it.
        HGDIOBJ old = ::SelectObject(dc, bitmap.GetSafeHandle());
        // Shade 0 gives the end value and higher shades move towards the start. With the blue
        // palette's red parts, start 227 and end 129, shade 126 gives 129 - (129 - 227) * 126 /
        // 255 = 129 + 48 = 177.
        auto shade = [](int end, int start, int s) { return end - (end - start) * s / 255; };
        for (int y = 0; y < kExpandSize; ++y)
            for (int x = 0; x < kExpandSize; ++x)
            {
                const int s = kExpandShades[y][x];
                // 255 is tested before blending because it means transparent; the pure start
                // colour therefore cannot be expressed, and 252 is the nearest shade in the table.
                const COLORREF clr =
                    s == 255 ? kTransparent
                             : RGB(shade(GetRValue(to), GetRValue(from), s), shade(GetGValue(to), GetGValue(from), s),
                                   shade(GetBValue(to), GetBValue(from), s));
                ::SetPixel(dc, x, y, clr);
            }
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
    }
    ::ReleaseDC(nullptr, screen);
    m_ilExpandButton.Create(kExpandSize, kExpandSize, ILC_COLOR24 | ILC_MASK, 1, 0);
    // Add builds the mask from the pixels that equal kTransparent and copies the image, so the
    // local bitmap may go away afterwards.
    m_ilExpandButton.Add(&bitmap, kTransparent);
}

// Takes the four corner pixels of rc out of the clipping region so that a later fill looks
// rounded. For (3, 1, 200, 25) these are (3, 1), (199, 1), (3, 24) and (199, 24), since right and
// bottom lie outside the rectangle. The clipping stays changed; callers here hold a ClipGuard to
// undo it.
void AFX_CDECL CWVPOffice2003Theme::ExcludeCorners(CDC* pDC, CRect rc)
{
    HDC dc = pDC->GetSafeHdc();
    ::ExcludeClipRect(dc, rc.left, rc.top, rc.left + 1, rc.top + 1);
    ::ExcludeClipRect(dc, rc.right - 1, rc.top, rc.right, rc.top + 1);
    ::ExcludeClipRect(dc, rc.left, rc.bottom - 1, rc.left + 1, rc.bottom);
    ::ExcludeClipRect(dc, rc.right - 1, rc.bottom - 1, rc.right, rc.bottom);
}

// The border goes on after the fill because it covers the outermost pixels of the same rectangle.
// A borderIndex of -1 leaves it out.
void CWVPOffice2003Theme::FillGradientAndBorder(CDC* pDC, CRect rc, int borderIndex, BOOL bHorizontal,
                                                const CWVPPaintManagerColorGradient& gradient)
{
    GradientFill(pDC, rc, gradient.clrLight.GetColor(), gradient.clrDark.GetColor(), bHorizontal);
    if (borderIndex != -1)
        Draw3dRect(pDC, rc, borderIndex, borderIndex);
}

// Chooses a face from the control's state, and the order of the tests decides between states that
// overlap. An enabled control with none of the states set gets no drawing in the scheme branch, so
// the bar's background stays visible.
void CWVPOffice2003Theme::DrawRectangle(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked,
                                        BOOL bPopuped, int barType, int barPosition)
{
    const BOOL vertical = IsVerticalPosition(barPosition);
    // An open popup goes first so that its button keeps the popup look even while selected or
    // pressed, with or without a scheme palette.
    if (bPopuped && bEnabled)
    {
        FillGradientAndBorder(pDC, rc, wvpColorPopupBorder, FALSE, m_grcPopuped);
        return;
    }
    if (!m_bSchemeColors || barType == wvpBarTypePopup || barPosition > wvpBarFloating)
    {
        CWVPOfficeTheme::DrawRectangle(pDC, rc, bSelected, bPressed, bEnabled, bChecked, bPopuped, barType,
                                       barPosition);
        return;
    }
    if (!bEnabled)
    {
        // A disabled control shows a highlight only for a keyboard selection, so the user can see
        // where the keys have moved; a selection of another kind draws nothing unless the control
        // is also checked.
        if (CWVPControl::IsKeyboardSelection(bSelected))
            FillGradientAndBorder(pDC, rc, wvpColorPressedBorder, vertical, bChecked ? m_grcPressed : m_grcHot);
        else if (bChecked)
            FillGradientAndBorder(pDC, rc, wvpColorCheckedDisabledBorder, vertical, m_grcChecked);
        return;
    }
    // A checked value of 2 is the indeterminate state and gets a flat fill. Once selected it falls
    // through: checked 2 with selected 1 skips the first two tests and takes the pressed gradient,
    // like an ordinary checked button. Pressed 1 without selection ends at the hot gradient, while
    // pressed 2 or 3 counts as pressed on its own.
    if (bChecked == 2 && !bSelected && !bPressed)
        FillRectangleAndBorder(pDC, rc, wvpColorIndeterminateFill, wvpColorPressedBorder);
    else if (bChecked && !bSelected && !bPressed)
        FillGradientAndBorder(pDC, rc, wvpColorCheckedBorder, vertical, m_grcChecked);
    else if ((bChecked && bSelected) || bPressed == 2 || bPressed == 3 || (bSelected && bPressed))
        FillGradientAndBorder(pDC, rc, wvpColorPressedBorder, vertical, m_grcPressed);
    else if (bSelected || bPressed == 1)
        FillGradientAndBorder(pDC, rc, wvpColorHotBorder, vertical, m_grcHot);
}

void CWVPOffice2003Theme::FillDockBar(CDC* pDC, CWnd* pDockBar)
{
    CRect rc;
    pDockBar->GetClientRect(&rc);
    // A dock bar with one of these style bits gets the band's end colour throughout, which
    // continues the colour where the horizontal band finishes.
    if (pDockBar->GetStyle() & kRightDockBarStyle)
    {
        pDC->FillSolidRect(rc, m_grcBand.clrDark.GetColor());
        return;
    }
    // The gradient spans at least half the full-screen width, so a narrow bar shows just its
    // beginning and not the whole run squeezed together. With a full-screen width of 1920 a 300
    // pixel client uses a 960 pixel band; a 1200 pixel client uses its own width.
    const CRect band(rc.left, rc.top, rc.left + std::max<int>(rc.Width(), ::GetSystemMetrics(SM_CXFULLSCREEN) / 2),
                     rc.bottom);
    GradientFill(pDC, band, m_grcBand.clrLight.GetColor(), m_grcBand.clrDark.GetColor(), TRUE, rc);
}

void CWVPOffice2003Theme::FillMessageBar(CDC* pDC, CRect rcClient)
{
    // Same minimum width as in FillDockBar, so a message bar and a dock bar that start at the same
    // left edge have matching colours.
    const CRect band(rcClient.left, rcClient.top,
                     rcClient.left + std::max<int>(rcClient.Width(), ::GetSystemMetrics(SM_CXFULLSCREEN) / 2),
                     rcClient.bottom);
    GradientFill(pDC, band, m_grcBand.clrLight.GetColor(), m_grcBand.clrDark.GetColor(), TRUE, rcClient);
}

// Paints the background in layers chosen by bar position: the dock area's band first, then the
// bar's own row gradient on top, with clipped corners through which the band shows. Popups, flat
// bars and floating bars have their own branches, and whatever is left goes to CWVPOfficeTheme.
void CWVPOffice2003Theme::FillCommandBarEntry(CDC* pDC, CWVPCommandBar* pBar)
{
    CRect rc;
    ::GetClientRect(pBar->GetSafeHwnd(), &rc);
    const int position = pBar->GetPosition();
    if (position == wvpBarPopup)
    {
        FillRectangleAndBorder(pDC, rc, wvpColorPopupBack, wvpColorPopupBorder);
        FillPopupControlJoin(pDC, pBar, GetColor(wvpColorPopupBack));
        return;
    }
    // The band of the dock area: over the dock bar's extent for docked bars, so that bars side by
    // side show one gradient.
    CRect band(rc.left, rc.top, rc.left + std::max<int>(rc.Width(), ::GetSystemMetrics(SM_CXFULLSCREEN) / 2),
               rc.bottom);
    HWND parent = ::GetParent(pBar->GetSafeHwnd());
    // The dock's client area is converted into the bar's coordinates, which makes band.left
    // negative for a bar further along the row. A bar 400 pixels from the left of a 1200 pixel
    // dock gets a band from -400 to 800 and so continues the dock's colours. Top and bottom remain
    // the bar's own.
    if (position <= wvpBarRight && parent)
    {
        CRect dock;
        ::GetClientRect(parent, &dock);
        ::MapWindowPoints(parent, pBar->GetSafeHwnd(), reinterpret_cast<POINT*>(&dock), 2);
        band.left = dock.left;
        band.right = dock.left + std::max<int>(dock.Width(), ::GetSystemMetrics(SM_CXFULLSCREEN) / 2);
    }
    // Captures band and rc by reference, so it uses the band as adjusted above; rc is the part
    // that gets painted.
    const auto drawBand = [&]() {
        GradientFill(pDC, band, m_grcBand.clrLight.GetColor(), m_grcBand.clrDark.GetColor(), TRUE, rc);
    };
    if (IsFlatBar(pBar))
    {
        drawBand();
        if (position == wvpBarFloating)
        {
            CRect inner = rc;
            Draw3dRect(pDC, inner, wvpColorFloatingBorder, wvpColorFloatingBorder);
            inner.DeflateRect(1, 1);
            Draw3dRect(pDC, inner, wvpColorFloatingBorder, wvpColorFloatingBorder);
            const COLORREF border = GetColor(wvpColorFloatingBorder);
            for (const POINT& pt : {POINT{inner.left + 2, inner.top + 2}, POINT{inner.right - 2, inner.top + 2},
                                    POINT{inner.left + 2, inner.bottom - 2}, POINT{inner.right - 2, inner.bottom - 2}})
                pDC->SetPixel(pt.x, pt.y, border);
        }
        return;
    }
    CWVPControls* pControls = pBar->GetControls();
    const int first = pControls ? pControls->GetNext(-1, 1) : -1;
    // Stays null when the bar has no control list or GetNext finds nothing; the docked branches
    // then take the bar's own edge as the end of the first row.
    CWVPControl* pFirst = first >= 0 ? pControls->GetAt(first) : nullptr;
    if (position == wvpBarTop || position == wvpBarBottom)
    {
        pDC->FillSolidRect(rc, GetColor(COLOR_BTNFACE));
        drawBand();
        // Opened after the band is painted, so the band remains visible in the three left columns
        // and at the corners that are now excluded. The guard puts the clipping back on return.
        ClipGuard clip(pDC);
        pDC->ExcludeClipRect(CRect(rc.left, rc.top, rc.left + 3, rc.bottom));
        const CRect body(rc.left + 3, rc.top + 1, rc.right, rc.bottom - 1);
        ExcludeCorners(pDC, body);
        // Only the first row gets the gradient; further rows are filled with its end colour. In a
        // 52 pixel high bar whose first row ends at 25, the gradient covers 1 to 26, the solid
        // fill 26 to 51, and the edge line lies at 51.
        const int rowBottom = pFirst ? pFirst->GetRowRect().bottom + 1 : body.bottom;
        GradientFill(pDC, CRect(rc.left, rc.top + 1, rc.right, rowBottom), m_grcRow.clrLight.GetColor(),
                     m_grcRow.clrDark.GetColor(), FALSE);
        if (rowBottom < rc.bottom - 1)
            pDC->FillSolidRect(CRect(rc.left, rowBottom, rc.right, rc.bottom - 1), m_grcRow.clrDark.GetColor());
        HorizontalLine(pDC, rc.left + 5, rc.bottom - 1, rc.right - 2, m_clrEdgeLine.GetColor());
        return;
    }
    if (IsVerticalPosition(position))
    {
        pDC->FillSolidRect(rc, GetColor(COLOR_BTNFACE));
        // Makes the same style test as FillDockBar, on the parent window, so that the pixels left
        // around the rounded bar match the dock bar behind it.
        if (parent && (::GetWindowLongW(parent, GWL_STYLE) & kRightDockBarStyle))
            pDC->FillSolidRect(rc, m_grcBand.clrDark.GetColor());
        else
            drawBand();
        ClipGuard clip(pDC);
        pDC->ExcludeClipRect(CRect(rc.left, rc.top, rc.right, rc.top + 3));
        ExcludeCorners(pDC, CRect(rc.left + 1, rc.top + 3, rc.right - 1, rc.bottom));
        // Uses the layout rectangle's right edge where the horizontal case uses the row's bottom,
        // because the gradient runs across the bar here.
        const int rowRight = pFirst ? pFirst->GetLayoutRect().right + 1 : rc.right - 1;
        GradientFill(pDC, CRect(rc.left + 1, rc.top, rowRight, rc.bottom), m_grcRow.clrLight.GetColor(),
                     m_grcRow.clrDark.GetColor(), TRUE);
        VerticalLine(pDC, rc.right - 1, rc.top + 5, rc.bottom - 2, m_clrEdgeLine.GetColor());
        return;
    }
    if (position == wvpBarFloating && IsDockableGradientBar(pBar))
    {
        pDC->FillSolidRect(rc, GetColor(wvpColorBarFace));
        CRect inner = rc;
        Draw3dRect(pDC, inner, wvpColorFloatingBorder, wvpColorFloatingBorder);
        inner.DeflateRect(1, 1);
        Draw3dRect(pDC, inner, wvpColorFloatingBorder, wvpColorFloatingBorder);
        // The caption area is at least 15 pixels high and grows with the small caption font. The
        // inner block keeps that font selected just for the measurement.
        int caption = 15;
        {
            CWVPFontDC font(pDC, &m_fontSmallCaption);
            caption = std::max<int>(caption, pDC->GetTextExtent(L" ", 1).cy);
        }
        // First pixel below the caption and the two pixel border. fillRow changes it through its
        // reference capture, so each call starts where the previous one ended.
        int top = rc.top + caption + 2;
        const auto fillRow = [&](int bottom) {
            GradientFill(pDC, CRect(rc.left + 2, top, rc.right - 2, bottom), m_grcRow.clrLight.GetColor(),
                         m_grcRow.clrDark.GetColor(), FALSE);
            top = bottom;
        };
        // Each visible wrapping control below the current top starts a new row with a fresh
        // gradient. With top at 17, a wrap at 45 and a bar 75 high, the rows are 17 to 45 and 45
        // to 73. The comparison with top skips a wrap that would give an empty or reversed
        // rectangle.
        for (int i = 0; pControls && i < pControls->GetCount(); ++i)
        {
            CWVPControl* pControl = pControls->GetAt(i);
            if (pControl->IsVisible() && pControl->GetWrap() && pControl->GetLayoutRect().top > top)
                fillRow(pControl->GetLayoutRect().top);
        }
        fillRow(rc.bottom - 2);
        const COLORREF border = GetColor(wvpColorFloatingBorder);
        for (const POINT& pt : {POINT{inner.left + 2, inner.top + 2}, POINT{inner.right - 2, inner.top + 2},
                                POINT{inner.left + 2, inner.bottom - 2}, POINT{inner.right - 2, inner.bottom - 2}})
            pDC->SetPixel(pt.x, pt.y, border);
        return;
    }
    CWVPOfficeTheme::FillCommandBarEntry(pDC, pBar);
}

// With bDraw FALSE it returns the room the gripper takes along the bar; when drawing a docked
// bar's gripper it returns an empty size, so that result must not be used for layout.
CSize CWVPOffice2003Theme::DrawCommandBarGripper(CDC* pDC, CWVPCommandBar* pBar, BOOL bDraw)
{
    const int position = pBar->GetPosition();
    if (pBar->GetType() == wvpBarTypePopup || position == wvpBarFloating || position > wvpBarFloating)
        return CWVPOfficeTheme::DrawCommandBarGripper(pDC, pBar, bDraw);
    CRect client;
    ::GetClientRect(pBar->GetSafeHwnd(), &client);
    const COLORREF light = GetColor(COLOR_WINDOW), dark = GetColor(wvpColorGripper);
    if (position == wvpBarTop || position == wvpBarBottom)
    {
        if (!bDraw)
            return CSize(6, 0);
        // Dots are spaced four pixels apart from 5 to seven pixels before the end. A height of 26
        // gives dark dots at 5, 9, 13 and 17; a height of 12 or less gives none.
        if (client.Height() - 7 > 5)
            for (int y = 8; y - 3 < client.Height() - 7; y += 4)
            {
                // The light square is drawn first and shares one pixel with the dark one, which
                // must cover it to give the dot its raised look.
                pDC->FillSolidRect(7, y - 2, 2, 2, light);
                pDC->FillSolidRect(6, y - 3, 2, 2, dark);
            }
        return CSize(0, 0);
    }
    if (!bDraw)
        return CSize(0, 9);
    if (client.Width() - 7 > 5)
        for (int x = 8; x - 3 < client.Width() - 7; x += 4)
        {
            pDC->FillSolidRect(x - 2, 7, 2, 2, light);
            pDC->FillSolidRect(x - 3, 6, 2, 2, dark);
        }
    return CSize(0, 0);
}

CSize CWVPOffice2003Theme::DrawDialogBarGripper(CDC* pDC, CWVPCommandBar* pBar, BOOL bDraw)
{
    // The height never drops below 25: a control height of 19 gives 25 as well, so the two cases
    // meet without a jump.
    const int h = GetControlHeight() >= 19 ? GetControlHeight() + 6 : 25;
    if (!bDraw)
        return CSize(8, h);
    CRect client;
    ::GetClientRect(pBar->GetSafeHwnd(), &client);
    CRect band = client;
    band.DeflateRect(3, 3);
    band.bottom = band.top + h;
    HWND focus = ::GetFocus();
    // The bar counts as active when the focus is on it or on a window inside it; a null focus
    // window means inactive.
    const BOOL active = focus && (focus == pBar->GetSafeHwnd() || ::IsChild(pBar->GetSafeHwnd(), focus));
    // Without a scheme palette the active state is a flat fill, since the checked gradient holds
    // fixed orange tones that need not suit the system colours.
    if (active && !m_bSchemeColors)
        pDC->FillSolidRect(band, GetColor(wvpColorCheckedFill));
    else
    {
        const CWVPPaintManagerColorGradient& g = active ? m_grcChecked : m_grcRow;
        GradientFill(pDC, band, g.clrLight.GetColor(), g.clrDark.GetColor(), FALSE);
    }
    for (int y = band.top + 4; y < band.bottom - 5; y += 4)
    {
        pDC->FillSolidRect(6, y + 1, 2, 2, GetColor(COLOR_WINDOW));
        pDC->FillSolidRect(5, y, 2, 2, GetColor(wvpColorGripper));
    }
    return CSize(8, h);
}

// An expanded entry uses the rarely-used gradient, which sets it apart from the normal icon
// column. The shading runs from left to right across the column.
void CWVPOffice2003Theme::DrawPopupBarGripper(CDC* pDC, int x, int y, int cx, int cy, BOOL bExpanded)
{
    const CWVPPaintManagerColorGradient& g = bExpanded ? m_grcRarelyUsedColumn : m_grcColumn;
    GradientFill(pDC, CRect(x, y, x + cx, y + cy), g.clrLight.GetColor(), g.clrDark.GetColor(), TRUE);
}

CSize CWVPOffice2003Theme::DrawTearOffGripper(CDC* pDC, CRect rc, BOOL bSelected, BOOL bDraw)
{
    if (bDraw)
    {
        // Placed one pixel in from the origin and sized from rc, so the dots below can use the
        // fixed rows 4 and 5.
        CRect strip(1, 1, rc.right + 1, rc.bottom - rc.top + 1);
        pDC->FillSolidRect(strip, GetColor(wvpColorPopupBack));
        strip.DeflateRect(1, 1);
        if (bSelected)
            FillRectangleAndBorder(pDC, strip, wvpColorHotFill, wvpColorHotBorder);
        else
            pDC->FillSolidRect(strip, m_clrTearOff.GetColor());
        const int half = (rc.right - rc.left) / 2;
        // Half the length of the dotted line, limited to 32; both formulas give 32 at a half width
        // of 42. A width of 60 gives half 30 and h 20, and a half width of 10 or less leaves no
        // dots because the loop condition fails at once.
        const int h = half > 42 ? 32 : half - 10;
        const int centre = strip.CenterPoint().x;
        for (int x = centre - h + 3; x - 3 < centre + h; x += 4)
        {
            pDC->FillSolidRect(x - 2, 5, 2, 2, GetColor(COLOR_BTNHIGHLIGHT));
            pDC->FillSolidRect(x - 3, 4, 2, 2, GetColor(wvpColorGripper));
        }
    }
    return CSize(0, 9);
}

// With bDraw TRUE pControl is used without a check and must be valid, while a null pBar is treated
// as a bar docked at the top. Lines are placed relative to the control that follows the separator.
CSize CWVPOffice2003Theme::DrawCommandBarSeparator(CDC* pDC, CWVPCommandBar* pBar, CWVPControl* pControl, BOOL bDraw)
{
    const BOOL popup = pBar && pBar->GetType() == wvpBarTypePopup;
    const int position = pBar ? pBar->GetPosition() : wvpBarTop;
    const BOOL floatingBar = position == wvpBarFloating && !popup;
    if (!bDraw)
        return floatingBar ? CSize(6, 0) : CWVPOfficeTheme::DrawCommandBarSeparator(pDC, pBar, pControl, bDraw);
    if (popup || position > wvpBarFloating)
        return CWVPOfficeTheme::DrawCommandBarSeparator(pDC, pBar, pControl, bDraw);
    const CRect rc = pControl->GetRect();
    const CRect row = pControl->GetRowRect();
    const BOOL wraps = pControl->GetWrap();
    const COLORREF dark = GetColor(wvpColorSeparator), light = GetColor(COLOR_BTNHIGHLIGHT);
    // Affects just the separators between neighbours in a row; the lines between wrapped rows are
    // drawn with their light companion regardless.
    const BOOL lightLine = !m_bSingleLineSeparators;
    if (IsVerticalPosition(position))
    {
        if (wraps)
        {
            VerticalLine(pDC, row.right + 2, row.top + 4, row.bottom, dark);
            VerticalLine(pDC, row.right + 3, row.top + 5, row.bottom, light);
        }
        else
        {
            HorizontalLine(pDC, row.left + 4, rc.top - 4, row.right - 4, dark);
            if (lightLine)
                HorizontalLine(pDC, row.left + 5, rc.top - 3, row.right - 3, light);
        }
    }
    else if (!wraps)
    {
        // The lines lie in the gap before the control. For a control at x 50 in a row from 2 to
        // 24, the dark line is at 46 from 6 to 20 and the light one at 47 from 7 to 21.
        VerticalLine(pDC, rc.left - 4, row.top + 4, row.bottom - 4, dark);
        if (lightLine)
            VerticalLine(pDC, rc.left - 3, row.top + 5, row.bottom - 3, light);
    }
    else if (!floatingBar)
    {
        HorizontalLine(pDC, row.left + 4, row.top - 4, row.right, dark);
        HorizontalLine(pDC, row.left + 5, row.top - 3, row.right, light);
    }
    return CSize(0, 0);
}

// Draws a short bar with a triangle near the far end of the button and, if items are hidden, two
// small triangles near its start. Everything is measured from the edges of rc, so
// DrawSpecialControl can draw it twice with a shifted rectangle to get a highlight.
void CWVPOffice2003Theme::DrawExpandGlyph(CDC* pDC, BOOL bVertical, CRect rc, BOOL bHiddenItems, COLORREF clr)
{
    CWVPPenDC pen(pDC->GetSafeHdc(), clr);
    if (bVertical)
    {
        const int y = rc.CenterPoint().y;
        Line(pDC, rc.right - 10, y - 2, rc.right - 10, y + 3);
        DrawTriangle(pDC, CPoint(rc.right - 5, y), CPoint(rc.right - 7, y - 2), CPoint(rc.right - 7, y + 2), clr);
        if (bHiddenItems)
        {
            DrawTriangle(pDC, CPoint(rc.left + 5, rc.top + 3), CPoint(rc.left + 6, rc.top + 4),
                         CPoint(rc.left + 7, rc.top + 3), clr);
            DrawTriangle(pDC, CPoint(rc.left + 5, rc.top + 7), CPoint(rc.left + 6, rc.top + 8),
                         CPoint(rc.left + 7, rc.top + 7), clr);
        }
        return;
    }
    const int x = rc.CenterPoint().x;
    Line(pDC, x - 2, rc.bottom - 10, x + 3, rc.bottom - 10);
    DrawTriangle(pDC, CPoint(x - 2, rc.bottom - 7), CPoint(x + 2, rc.bottom - 7), CPoint(x, rc.bottom - 5), clr);
    if (bHiddenItems)
    {
        DrawTriangle(pDC, CPoint(rc.left + 3, rc.top + 5), CPoint(rc.left + 4, rc.top + 6),
                     CPoint(rc.left + 3, rc.top + 7), clr);
        DrawTriangle(pDC, CPoint(rc.left + 7, rc.top + 5), CPoint(rc.left + 8, rc.top + 6),
                     CPoint(rc.left + 7, rc.top + 7), clr);
    }
}

// The meaning of extra depends on the call for kind 0: with bDraw FALSE it is the size of the area
// whose end the button occupies, with bDraw TRUE any nonzero part means that items are hidden.
// Kinds not handled here, or a null pControl, go to the base theme.
CSize CWVPOffice2003Theme::DrawSpecialControl(CDC* pDC, int kind, CWVPControl* pControl, CWVPCommandBar* pBar,
                                              BOOL bDraw, CSize extra)
{
    const int position = pBar ? pBar->GetPosition() : wvpBarTop;
    const BOOL vertical = IsVerticalPosition(position) || position == wvpBarPopup;
    if (kind == 0 && pControl)
    {
        if (!bDraw)
        {
            const int w = extra.cx, h = extra.cy;
            // Besides measuring, this moves the control. An area of 300 by 26 gives the rectangle
            // (288, 1, 300, 26); a vertical one of 26 by 300 gives (0, 288, 26, 300).
            pControl->SetRect(vertical ? CRect(0, h - kExpandButtonWidth, w, h)
                                       : CRect(w - kExpandButtonWidth, 1, w, h));
            return CSize(0, 0);
        }
        const CRect rc = pControl->GetRect();
        {
            // Keeps the first line and the two outer corners unpainted so that the button ends the
            // bar with a rounded edge. The block closes before the glyph is drawn, which is
            // therefore not clipped.
            ClipGuard clip(pDC);
            if (vertical)
            {
                pDC->ExcludeClipRect(CRect(rc.left, rc.top, rc.right, rc.top + 1));
                ::ExcludeClipRect(pDC->GetSafeHdc(), rc.left, rc.bottom - 1, rc.left + 1, rc.bottom);
                ::ExcludeClipRect(pDC->GetSafeHdc(), rc.right - 1, rc.bottom - 1, rc.right, rc.bottom);
            }
            else
            {
                pDC->ExcludeClipRect(CRect(rc.left, rc.top, rc.left + 1, rc.bottom));
                ::ExcludeClipRect(pDC->GetSafeHdc(), rc.right - 1, rc.top, rc.right, rc.top + 1);
                ::ExcludeClipRect(pDC->GetSafeHdc(), rc.right - 1, rc.bottom - 1, rc.right, rc.bottom);
            }
            // Without a palette the popup and hot states are flat fills, but the normal state
            // still uses m_grcExpandButton, which RefreshMetrics has mixed from system colours.
            if (pControl->GetPopuped() && !m_bSchemeColors)
                pDC->FillSolidRect(rc, GetColor(wvpColorCheckedFill));
            else if (pControl->GetSelected() && !m_bSchemeColors && !pControl->GetPopuped())
                pDC->FillSolidRect(rc, GetColor(wvpColorHotFill));
            else
            {
                const CWVPPaintManagerColorGradient& g = pControl->GetPopuped()    ? m_grcPressed
                                                         : pControl->GetSelected() ? m_grcHot
                                                                                   : m_grcExpandButton;
                GradientFill(pDC, rc, g.clrLight.GetColor(), g.clrDark.GetColor(), vertical);
            }
        }
        const BOOL hidden = extra.cx || extra.cy;
        // The highlight copy, one pixel down and to the right, must come before the dark glyph,
        // which then covers the overlap.
        DrawExpandGlyph(pDC, vertical, CRect(rc.left + 1, rc.top + 1, rc.right + 1, rc.bottom + 1), hidden,
                        GetColor(COLOR_BTNHIGHLIGHT));
        const int glyph = pControl->GetPopuped()    ? wvpColorBarText
                          : pControl->GetSelected() ? wvpColorHotText
                                                    : wvpColorBarText;
        DrawExpandGlyph(pDC, vertical, rc, hidden, GetColor(glyph));
        return CSize(0, 0);
    }
    if (kind == 1 && pControl)
    {
        if (bDraw)
        {
            DrawControlEntry(pDC, pControl);
            const CRect rc = pControl->GetRect();
            const int cx = rc.CenterPoint().x;
            // The image is 16 pixels high and starts one pixel down, which accounts for the
            // returned height of 18 with a pixel left below.
            m_ilExpandButton.Draw(pDC, 0, CPoint(cx - 7, rc.top + 1), ILD_NORMAL);
            CWVPPenDC pen(pDC->GetSafeHdc(), RGB(0, 0, 0));
            // Two chevrons, each drawn twice one pixel apart to make it thicker: 5 and 6 form the
            // upper one, 9 and 10 the lower.
            for (int k : {5, 6, 9, 10})
            {
                // Polyline leaves out its last point, so the right arm is given one step more and
                // ends at cx + 2, level with the left arm's start at cx - 2.
                const POINT points[3] = {{cx - 2, rc.top + k}, {cx, rc.top + k + 2}, {cx + 3, rc.top + k - 1}};
                pDC->Polyline(points, 3);
            }
        }
        return CSize(0, 18);
    }
    return CWVPOfficeTheme::DrawSpecialControl(pDC, kind, pControl, pBar, bDraw, extra);
}

// The rectangle holds four margins, not a position. The wider left margin of 4 keeps controls off
// the three columns that FillCommandBarEntry leaves to the band; a null bar gets the base margins.
CRect CWVPOffice2003Theme::GetCommandBarBorders(CWVPCommandBar* pBar)
{
    if (pBar && (pBar->GetPosition() == wvpBarTop || pBar->GetPosition() == wvpBarBottom))
        return CRect(4, 2, 2, 2);
    return CWVPOfficeTheme::GetCommandBarBorders(pBar);
}
