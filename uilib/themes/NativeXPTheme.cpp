/*
 * Draws command bars with the parts of the Windows visual styles and falls back to the classic
 * theme where a class cannot be used or a part fails to draw. RefreshMetrics opens the six theme
 * classes for the main window and reads the flat-menu flag and colours that the drawing methods
 * use later. Those methods mostly go through DrawPart, whose FALSE is the signal to take the
 * classic way. Methods with a bDraw flag also measure, so their sizes must agree between the two
 * kinds of call.
 */
#include "uilib/themes/NativeXPTheme.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/ControlEdit.h"
#include "uilib/commandbars/DockBar.h"
#include "uilib/foundation/DCGuards.h"

#include <algorithm>

namespace
{

// Parts, states and properties of the visual-style classes.
const int kRebarBackground = 0, kRebarGripper = 1, kRebarGripperVert = 2, kRebarBand = 3;
const int kToolbarBackground = 0, kToolbarButton = 1, kToolbarSplit = 3, kToolbarSplitDropDown = 4;
const int kToolbarSeparator = 5, kToolbarSeparatorVert = 6;
const int kMenuPopupBackground = 9, kMenuPopupBorders = 10, kMenuPopupCheck = 11, kMenuPopupCheckBackground = 12;
const int kMenuPopupGutter = 13, kMenuPopupItem = 14, kMenuPopupSeparator = 15;
const int kWindowSmallCaption = 2, kWindowSmallFrameLeft = 10, kWindowSmallFrameRight = 11,
          kWindowSmallFrameBottom = 12;
const int kSpinUp = 1, kSpinDown = 2;
const int kComboDropDown = 1;
const int kPropBorderColor = 3801, kPropTextColor = 3803, kPropEdgeHighlight = 3805, kPropEdgeShadow = 3806;
const int kSysBoolFlatMenus = 1001;
// Popup contents are inset by this many pixels, and the gripper width grows by the same amount.
const int kPopupBorder = 3;
// Width of the arrow half at the right end of a split button.
const int kSplitStrip = 12;
} // namespace

// The edge colours start as plain system colours so that they are valid before RefreshMetrics
// replaces them.
CWVPNativeXPTheme::CWVPNativeXPTheme()
    : m_clrEdgeShadow(::GetSysColor(COLOR_BTNSHADOW)), m_clrEdgeHighlight(::GetSysColor(COLOR_BTNHIGHLIGHT)),
      m_bFlatMenus(TRUE)
{
    m_bFadedIcons = TRUE;
    m_bIconShadows = FALSE;
    // This is a system colour index, not a colour; it is looked up through GetColor when text is
    // drawn.
    m_nMenuTextColor = COLOR_MENUTEXT;
    m_bThemedStatusBar = TRUE;
    m_bThemedCheckBoxes = TRUE;
    m_bSelectWholeRow = TRUE;
    m_bThickCheckMarks = TRUE;
}

CWVPNativeXPTheme::~CWVPNativeXPTheme()
{
    // These are the same six wrappers that RefreshMetrics opens; a class added there belongs in
    // this list too.
    for (CWVPWinThemeWrapper* theme :
         {&m_themeRebar, &m_themeToolbar, &m_themeComboBox, &m_themeWindow, &m_themeSpin, &m_themeMenu})
        theme->CloseThemeData();
}

int CWVPNativeXPTheme::GetThemeType()
{
    return wvpThemeNativeXP;
}

// Rebar and toolbar decide together whether bars get the themed look at all. The menu, window,
// spin and combo-box classes are tested one by one where they are drawn, so one of them may be
// absent while the rest still works.
BOOL CWVPNativeXPTheme::IsThemed()
{
    return m_themeRebar.IsThemeUsable() && m_themeToolbar.IsThemeUsable();
}

// FALSE means that the class is unusable or the draw call failed. Callers treat both alike, so a
// fallback needs only this one test.
BOOL CWVPNativeXPTheme::DrawPart(CWVPWinThemeWrapper& theme, CDC* pDC, int part, int state, CRect rc, const RECT* clip)
{
    if (!theme.IsThemeUsable())
        return FALSE;
    return SUCCEEDED(theme.DrawThemeBackground(pDC->GetSafeHdc(), part, state, rc, clip));
}

void CWVPNativeXPTheme::RefreshMetrics()
{
    // The base class runs first, so the theme's colours further down are laid over its values.
    CWVPDefaultTheme::RefreshMetrics();
    CWinApp* app = AfxGetApp();
    // Theme data is opened for the main window. Without an application object or main window the
    // classes stay closed and the classic look is used until a later call finds a window.
    HWND main = app && app->m_pMainWnd ? app->m_pMainWnd->GetSafeHwnd() : nullptr;
    const struct
    {
        CWVPWinThemeWrapper* theme;
        LPCWSTR name;
    } classes[] = {{&m_themeToolbar, L"TOOLBAR"}, {&m_themeRebar, L"REBAR"}, {&m_themeComboBox, L"COMBOBOX"},
                   {&m_themeWindow, L"WINDOW"},   {&m_themeSpin, L"SPIN"},   {&m_themeMenu, L"MENU"}};
    for (const auto& c : classes)
    {
        // Handles opened under an earlier visual style do not follow a style change, so each one
        // is closed before it is opened again.
        c.theme->CloseThemeData();
        if (main)
            c.theme->OpenThemeData(main, c.name);
    }

    BOOL flat = FALSE;
    if (!::SystemParametersInfoW(SPI_GETFLATMENU, 0, &flat, 0))
        flat = FALSE;
    // The theme's own flag is asked only when the system reports no flat menus or the query fails;
    // either source can turn them on.
    if (!flat && m_themeRebar.IsThemeUsable())
        flat = m_themeRebar.GetThemeSysBool(kSysBoolFlatMenus);
    m_bFlatMenus = flat;

    COLORREF clr = 0;
    // A missing theme or property leaves the system's button colour, so both edge colours hold a
    // usable value in either case. FillCommandBarEntry frames bars that are not flat with them.
    m_clrEdgeShadow =
        m_themeRebar.IsThemeUsable() && SUCCEEDED(m_themeRebar.GetThemeColor(kRebarBand, 0, kPropEdgeShadow, &clr))
            ? clr
            : GetColor(COLOR_BTNSHADOW);
    m_clrEdgeHighlight =
        m_themeRebar.IsThemeUsable() && SUCCEEDED(m_themeRebar.GetThemeColor(kRebarBand, 0, kPropEdgeHighlight, &clr))
            ? clr
            : GetColor(COLOR_BTNHIGHLIGHT);
    if (m_themeToolbar.IsThemeUsable() && SUCCEEDED(m_themeToolbar.GetThemeColor(0, 0, kPropTextColor, &clr)))
        m_colors[COLOR_BTNTEXT].SetDefault(clr);
    // Without flat menus the menu highlight takes the ordinary highlight colour, so the plain
    // popup item in DrawRectangle gets a fill and border of the same default colour.
    if (!m_bFlatMenus)
        m_colors[COLOR_MENUHILIGHT].SetDefault(GetColor(COLOR_HIGHLIGHT));
}

// Maps the control flags to the toolbar button states of the visual styles: 1 normal, 2 hot, 3
// pressed, 4 disabled, 5 checked, 6 hot and checked. The tests run in order of priority, so moving
// one changes the look of combined states.
int CWVPNativeXPTheme::ToolbarState(BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked, BOOL bPopuped)
{
    // An enabled control in the mixed state gets the background of an unchecked one.
    if (bChecked == 2 && bEnabled)
        bChecked = FALSE;
    // A disabled checked button uses the pressed look, because the plain disabled state would not
    // show the check.
    if (!bEnabled)
        return bChecked ? 3 : 4;
    if (bPopuped)
        return 3;
    // A pressed checked button skips this test: checked and selected gives 6, and pressing it as
    // well gives 3.
    if (bChecked && !bPressed)
        return bSelected ? 6 : 5;
    // Pressed value 1 counts only together with selection, while 2 and 3 show the pressed look on
    // their own.
    if ((bSelected && bPressed) || bPressed == 2 || bPressed == 3)
        return 3;
    return bSelected ? 2 : 1;
}

void CWVPNativeXPTheme::DrawRectangle(CDC* pDC, CRect rc, BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked,
                                      BOOL bPopuped, int barType, int barPosition)
{
    if (!IsThemed())
    {
        CWVPDefaultTheme::DrawRectangle(pDC, rc, bSelected, bPressed, bEnabled, bChecked, bPopuped, barType,
                                        barPosition);
        return;
    }
    if (barType == wvpBarTypePopup)
    {
        if (!bChecked)
        {
            // An idle popup item draws nothing and lets the popup's background show through.
            if (!bSelected && !bPressed)
                return;
            if (!DrawPart(m_themeMenu, pDC, kMenuPopupItem, 2, rc))
                FillRectangleAndBorder(pDC, rc, COLOR_MENUHILIGHT, COLOR_HIGHLIGHT);
            return;
        }
        // The menu's check background serves only real popups with whole-row highlighting.
        // Otherwise, or when the part fails, a checked item falls through to the toolbar button
        // below.
        if (barPosition == wvpBarPopup && m_bSelectWholeRow && m_themeMenu.IsThemeUsable())
        {
            if (DrawPart(m_themeMenu, pDC, kMenuPopupCheckBackground, bEnabled ? 2 : 1, rc))
                return;
        }
    }
    if (!DrawPart(m_themeToolbar, pDC, kToolbarButton, ToolbarState(bSelected, bPressed, bEnabled, bChecked, bPopuped),
                  rc))
        CWVPDefaultTheme::DrawRectangle(pDC, rc, bSelected, bPressed, bEnabled, bChecked, bPopuped, barType,
                                        barPosition);
}

COLORREF CWVPNativeXPTheme::GetRectangleTextColor(BOOL bSelected, BOOL bPressed, BOOL bEnabled, BOOL bChecked,
                                                  BOOL bPopuped, int barType, int barPosition)
{
    // Selection and press are not consulted here: with the menu class in use, popup text changes
    // colour only when the item is disabled.
    if (barType == wvpBarTypePopup && barPosition == wvpBarPopup && m_themeMenu.IsThemeUsable())
        return GetColor(bEnabled ? m_nMenuTextColor : COLOR_GRAYTEXT);
    return CWVPDefaultTheme::GetRectangleTextColor(bSelected, bPressed, bEnabled, bChecked, bPopuped, barType,
                                                   barPosition);
}

// Tells whether a control is a popup title on a flat, themed menu bar that is not itself a popup.
// DrawControlEntry and GetControlTextColor share this test so that highlight fill and highlight
// text appear together. A null control or one without a parent bar gives FALSE.
BOOL CWVPNativeXPTheme::IsFlatMenuBarPopup(CWVPControl* pControl)
{
    CWVPCommandBar* pBar = pControl ? pControl->GetParent() : nullptr;
    return pBar && IsThemed() && pControl->GetType() == wvpControlPopup && pBar->GetType() == wvpBarTypeMenuBar &&
           pBar->GetPosition() != wvpBarPopup && IsFlatBar(pBar);
}

void CWVPNativeXPTheme::DrawControlEntry(CDC* pDC, CWVPControl* pControl)
{
    if (!IsFlatMenuBarPopup(pControl))
    {
        CWVPDefaultTheme::DrawControlEntry(pDC, pControl);
        return;
    }
    // An idle title paints nothing and keeps the bar's background. GetControlTextColor tests the
    // same three flags; if the two differed, highlight text could land on an unhighlighted
    // background.
    if (pControl->GetSelected() || pControl->GetPopuped() || pControl->GetPressed())
        pDC->FillSolidRect(pControl->GetRect(), GetColor(COLOR_HIGHLIGHT));
}

COLORREF CWVPNativeXPTheme::GetControlTextColor(CWVPControl* pControl)
{
    if (IsFlatMenuBarPopup(pControl) && (pControl->GetSelected() || pControl->GetPopuped() || pControl->GetPressed()))
        return GetColor(COLOR_HIGHLIGHTTEXT);
    return CWVPDefaultTheme::GetControlTextColor(pControl);
}

// Paints the rebar background of a window as a cut-out of the one that spans pReference, so that a
// bar continues the pattern of the dock behind it. A null reference makes the window's own client
// area the span.
void CWVPNativeXPTheme::FillRebarBackground(CDC* pDC, CWnd* pWnd, CWnd* pReference)
{
    CRect client;
    ::GetClientRect(pWnd->GetSafeHwnd(), &client);
    if (!IsThemed())
    {
        pDC->FillSolidRect(client, GetColor(COLOR_BTNFACE));
        return;
    }
    CRect rc = client;
    // The reference rectangle is turned from screen into this window's client coordinates. For a
    // parent whose top is at 50 and a bar at 80 it begins at -30, so the bar shows the background
    // from 30 pixels down.
    if (pReference && pReference->GetSafeHwnd())
    {
        ::GetWindowRect(pReference->GetSafeHwnd(), &rc);
        ::MapWindowPoints(nullptr, pWnd->GetSafeHwnd(), reinterpret_cast<POINT*>(&rc), 2);
    }
    // The background is laid out over the whole reference but clipped to the client area.
    if (!DrawPart(m_themeRebar, pDC, kRebarBackground, 0, rc, &client))
        pDC->FillSolidRect(client, GetColor(COLOR_BTNFACE));
}

void CWVPNativeXPTheme::FillDockBar(CDC* pDC, CWnd* pDockBar)
{
    CWVPDockBar* pDock = DYNAMIC_DOWNCAST(CWVPDockBar, pDockBar);
    // Only the top dock gets the rebar background. Windows that are not dock bars fail the cast
    // and go to the classic fill with the other sides.
    if (pDock && pDock->GetPosition() == wvpBarTop)
        FillRebarBackground(pDC, pDockBar, nullptr);
    else
        CWVPDefaultTheme::FillDockBar(pDC, pDockBar);
}

void CWVPNativeXPTheme::FillCommandBarEntry(CDC* pDC, CWVPCommandBar* pBar)
{
    if (!IsThemed())
    {
        CWVPDefaultTheme::FillCommandBarEntry(pDC, pBar);
        return;
    }
    CRect rc;
    ::GetClientRect(pBar->GetSafeHwnd(), &rc);
    const int position = pBar->GetPosition();
    if (position == wvpBarPopup)
    {
        // The border part covers the full area first and the background then fills the inside, 3
        // pixels in from each edge. When the border cannot be drawn, the popup is built from
        // system colours below.
        if (DrawPart(m_themeMenu, pDC, kMenuPopupBorders, 0, rc))
        {
            CRect inside = rc;
            inside.DeflateRect(kPopupBorder, kPopupBorder);
            DrawPart(m_themeMenu, pDC, kMenuPopupBackground, 0, inside);
            return;
        }
        pDC->FillSolidRect(rc, GetColor(COLOR_MENU));
        // Flat menus get a single shadow line; others get two nested one-pixel frames that look
        // raised.
        if (m_bFlatMenus)
        {
            Draw3dRect(pDC, rc, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
            return;
        }
        Draw3dRect(pDC, rc, COLOR_BTNFACE, COLOR_3DDKSHADOW);
        rc.DeflateRect(1, 1);
        Draw3dRect(pDC, rc, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
        return;
    }
    if (position == wvpBarFloating)
    {
        if (pBar->GetType() == wvpBarTypePopup)
            pDC->FillSolidRect(rc, GetColor(COLOR_MENU));
        else
        {
            pDC->FillSolidRect(rc, GetColor(COLOR_BTNFACE));
            DrawPart(m_themeToolbar, pDC, kToolbarBackground, 0, rc);
        }
        // Only the sides and bottom get a window frame here; the caption along the top comes from
        // DrawCommandBarGripper. Failures are ignored, as the fill above already covers these
        // strips.
        DrawPart(m_themeWindow, pDC, kWindowSmallFrameLeft, 1, CRect(rc.left, rc.top, rc.left + 3, rc.bottom));
        DrawPart(m_themeWindow, pDC, kWindowSmallFrameRight, 1, CRect(rc.right - 3, rc.top, rc.right, rc.bottom));
        DrawPart(m_themeWindow, pDC, kWindowSmallFrameBottom, 1, CRect(rc.left, rc.bottom - 3, rc.right, rc.bottom));
        return;
    }
    // The parent window is the reference, which lines the bar up with the background FillDockBar
    // paints for a top dock.
    if (position == wvpBarTop)
        FillRebarBackground(pDC, pBar, CWnd::FromHandle(::GetParent(pBar->GetSafeHwnd())));
    else
        pDC->FillSolidRect(rc, GetColor(COLOR_BTNFACE));
    DrawPart(m_themeRebar, pDC, kRebarBand, 0, rc);
    if (!IsFlatBar(pBar))
        pDC->Draw3dRect(rc, m_clrEdgeHighlight, m_clrEdgeShadow);
}

// Draws the gripper for the bar's position and returns the room it takes: a width on horizontal
// bars, a height on vertical ones, both for a floating caption. A themed popup gutter takes none.
// When a part fails while drawing, the classic gripper is drawn and its size returned.
CSize CWVPNativeXPTheme::DrawCommandBarGripper(CDC* pDC, CWVPCommandBar* pBar, BOOL bDraw)
{
    if (!IsThemed())
        return CWVPDefaultTheme::DrawCommandBarGripper(pDC, pBar, bDraw);
    CRect client;
    ::GetClientRect(pBar->GetSafeHwnd(), &client);
    switch (pBar->GetPosition())
    {
    case wvpBarPopup:
        if (pBar->GetType() == wvpBarTypePopup && m_themeMenu.IsThemeUsable())
        {
            // The gutter is as wide as the icon cell and starts inside the popup border: a cell 22
            // wide fills 3 to 25.
            if (bDraw)
                DrawPart(m_themeMenu, pDC, kMenuPopupGutter, 0,
                         CRect(client.left + 3, client.top + 3, client.left + 3 + GetPopupBarIconCellSize(pBar).cx,
                               client.bottom - 3));
            return CSize(0, 0);
        }
        return CWVPDefaultTheme::DrawCommandBarGripper(pDC, pBar, bDraw);
    case wvpBarTop:
    case wvpBarBottom:
        if (bDraw && !DrawPart(m_themeRebar, pDC, kRebarGripper, 1,
                               CRect(client.left + 2, client.top, client.left + 8, client.bottom)))
            return CWVPDefaultTheme::DrawCommandBarGripper(pDC, pBar, bDraw);
        return CSize(8, 0);
    case wvpBarLeft:
    case wvpBarRight:
        if (bDraw && !DrawPart(m_themeRebar, pDC, kRebarGripperVert, 1,
                               CRect(client.left, client.top + 2, client.right, client.top + 8)))
            return CWVPDefaultTheme::DrawCommandBarGripper(pDC, pBar, bDraw);
        return CSize(0, 8);
    case wvpBarFloating: {
        // The caption is at least 15 pixels high and grows with the small caption font.
        int height = 15;
        {
            CWVPFontDC font(pDC, &m_fontSmallCaption);
            height = std::max(height, int(pDC->GetTextExtent(L" ", 1).cy));
        }
        // The painted caption is 3 pixels higher than the returned height: text 18 high gives a
        // caption of 21 and a result of 18.
        const CRect caption(0, 0, client.right, height + 3);
        if (bDraw)
        {
            if (!DrawPart(m_themeWindow, pDC, kWindowSmallCaption, 1, caption))
                return CWVPDefaultTheme::DrawCommandBarGripper(pDC, pBar, bDraw);
            pDC->SetBkMode(TRANSPARENT);
            CWVPFontDC font(pDC, &m_fontSmallCaption, m_floatingCaptionTextColor.GetColor());
            // The title stops short of the right end by two caption heights less 3 pixels. With a
            // client width of 200 and a caption of 18 it runs from 5 to 167.
            CRect text(5, 3, client.right - 2 * caption.Height() + 3, caption.bottom);
            pDC->DrawText(pBar->GetTitle(), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        }
        return CSize(client.Width(), height);
    }
    default:
        return CSize(0, 0);
    }
}

CSize CWVPNativeXPTheme::DrawDialogBarGripper(CDC* pDC, CWVPCommandBar* pBar, BOOL bDraw)
{
    if (!IsThemed())
        return CWVPDefaultTheme::DrawDialogBarGripper(pDC, pBar, bDraw);
    // Control heights below 18 give the minimum of 22 and larger ones add 4, so 18 gives 22 and 24
    // gives 28.
    const int height = GetControlHeight() >= 18 ? GetControlHeight() + 4 : 22;
    if (bDraw && !DrawPart(m_themeRebar, pDC, kRebarGripper, 1, CRect(2, 3, 8, height)))
        return CWVPDefaultTheme::DrawDialogBarGripper(pDC, pBar, bDraw);
    return CSize(8, height);
}

CSize CWVPNativeXPTheme::DrawCommandBarSeparator(CDC* pDC, CWVPCommandBar* pBar, CWVPControl* pControl, BOOL bDraw)
{
    // Measuring goes to the base class, so a themed separator must fit into the room that the
    // classic one reserves.
    if (!bDraw || !pBar || !pControl || !IsThemed())
        return CWVPDefaultTheme::DrawCommandBarSeparator(pDC, pBar, pControl, bDraw);
    const CRect rc = pControl->GetRect();
    const CRect row = pControl->GetRowRect();
    const BOOL wraps = pControl->GetWrap();
    const int position = pBar->GetPosition();
    BOOL drawn = FALSE;
    // The line is drawn in the gap before the control: on a horizontal bar a control starting at
    // 50 has its separator from 44 to 50. When the control wraps, the line runs along its row
    // instead, 5 pixels thick, and so takes the other orientation.
    if (pBar->GetType() == wvpBarTypePopup)
    {
        // The popup line begins past the icon cell. A wrapped control leaves drawn at FALSE and
        // gets the classic separator.
        if (position == wvpBarPopup && !wraps && m_themeMenu.IsThemeUsable())
            drawn = DrawPart(m_themeMenu, pDC, kMenuPopupSeparator, 0,
                             CRect(GetPopupBarIconCellSize(pBar).cx + rc.left, rc.top - 8, rc.right, rc.top - 2));
    }
    else if (position == wvpBarLeft || position == wvpBarRight || position == wvpBarPopup)
        drawn = wraps ? DrawPart(m_themeToolbar, pDC, kToolbarSeparator, 0,
                                 CRect(row.right, row.top + 4, row.right + 5, row.bottom))
                      : DrawPart(m_themeToolbar, pDC, kToolbarSeparatorVert, 0,
                                 CRect(row.left, rc.top - 6, row.right, rc.top));
    else
        drawn = wraps ? DrawPart(m_themeToolbar, pDC, kToolbarSeparatorVert, 0,
                                 CRect(row.left + 4, row.top - 5, row.right, row.top))
                      : DrawPart(m_themeToolbar, pDC, kToolbarSeparator, 0,
                                 CRect(rc.left - 6, row.top, rc.left, row.bottom));
    if (!drawn)
        return CWVPDefaultTheme::DrawCommandBarSeparator(pDC, pBar, pControl, bDraw);
    return CSize(0, 0);
}

void CWVPNativeXPTheme::AdjustExcludeRect(CRect& rc, CWVPControl* pControl, BOOL bVertical)
{
    if (!IsThemed())
    {
        CWVPDefaultTheme::AdjustExcludeRect(rc, pControl, bVertical);
        return;
    }
    // Combo boxes and controls without a parent bar keep their rectangle unchanged.
    CWVPCommandBar* pBar = pControl ? pControl->GetParent() : nullptr;
    if (!pBar || pControl->GetType() == wvpControlComboBox)
        return;
    if (pBar->GetType() == wvpBarTypePopup)
    {
        // For a control in a popup bar the rectangle gets narrower and taller by the border:
        // (10,20,100,40) becomes (13,17,97,43).
        rc.DeflateRect(kPopupBorder, 0);
        rc.InflateRect(0, kPopupBorder);
    }
}

void CWVPNativeXPTheme::DrawSplitButtonFrame(CDC* pDC, CWVPControl* pControl, CRect rc)
{
    if (!IsThemed())
    {
        CWVPDefaultTheme::DrawSplitButtonFrame(pDC, pControl, rc);
        return;
    }
    const int enabledState = pControl->GetEnabled();
    const BOOL selected = pControl->GetSelected(), pressed = pControl->GetPressed();
    const BOOL popuped = pControl->GetPopuped();
    // The first match wins: disabled, pressed under selection, checked, hot, normal. An open popup
    // on an otherwise idle enabled button gives 2 for the main half, while the arrow half shows 3.
    const int state = !enabledState            ? 4
                      : pressed && selected    ? 3
                      : pControl->GetChecked() ? 5
                      : selected || popuped    ? 2
                                               : 1;
    const int arrowState = enabledState == 4 ? 4 : popuped ? 3 : state;
    // Both halves must succeed, or the classic frame is drawn for the whole button. With a right
    // edge of 60 the main half ends at 48 and the arrow takes the last 12 pixels.
    if (!DrawPart(m_themeToolbar, pDC, kToolbarSplit, state,
                  CRect(rc.left, rc.top, rc.right - kSplitStrip, rc.bottom)) ||
        !DrawPart(m_themeToolbar, pDC, kToolbarSplitDropDown, arrowState,
                  CRect(rc.right - kSplitStrip, rc.top, rc.right, rc.bottom)))
        CWVPDefaultTheme::DrawSplitButtonFrame(pDC, pControl, rc);
}

void CWVPNativeXPTheme::DrawControlEditSpin(CDC* pDC, CWVPControlEdit* pControl)
{
    const CRect rc = pControl->GetSpinButtonsRect();
    // An empty rectangle leaves no room for themed halves, so the base class handles that case as
    // well.
    if (!IsThemed() || rc.IsRectEmpty())
    {
        CWVPDefaultTheme::DrawControlEditSpin(pDC, pControl);
        return;
    }
    const int middle = rc.CenterPoint().y;
    const BOOL enabled = pControl->GetEnabled();
    // The selected and pressed values name a spin half, so each half compares them with its own
    // code. The pressed look also needs some selection; a held half shows 3 while either value of
    // selection is set.
    const auto state = [&](int half) {
        if (!enabled)
            return 4;
        if (pControl->GetSelected() && pControl->GetPressed() == half)
            return 3;
        return pControl->GetSelected() == half ? 2 : 1;
    };
    if (!DrawPart(m_themeSpin, pDC, kSpinUp, state(WVP_SELECTED_SPINUP), CRect(rc.left, rc.top, rc.right, middle)) ||
        !DrawPart(m_themeSpin, pDC, kSpinDown, state(WVP_SELECTED_SPINDOWN),
                  CRect(rc.left, middle, rc.right, rc.bottom)))
        CWVPDefaultTheme::DrawControlEditSpin(pDC, pControl);
}

void CWVPNativeXPTheme::DrawControlComboBoxButton(CDC* pDC, CRect rc, BOOL bEnabled, int selected, BOOL bDroppedDown)
{
    // Disabled outranks an open list, and an open list outranks selection.
    const int state = !bEnabled ? 4 : bDroppedDown ? 3 : selected ? 2 : 1;
    // The part reaches 2 pixels further left and stays 1 pixel inside the other edges:
    // (80,0,100,20) is drawn as (78,1,99,19).
    if (!DrawPart(m_themeComboBox, pDC, kComboDropDown, state,
                  CRect(rc.left - 2, rc.top + 1, rc.right - 1, rc.bottom - 1)))
        CWVPDefaultTheme::DrawControlComboBoxButton(pDC, rc, bEnabled, selected, bDroppedDown);
}

void CWVPNativeXPTheme::DrawControlEditFrame(CDC* pDC, CRect rc, BOOL bEnabled, int selected)
{
    // Only the combo-box class matters here, so edit fields can be themed even when IsThemed is
    // FALSE.
    if (!m_themeComboBox.IsThemeUsable())
    {
        CWVPDefaultTheme::DrawControlEditFrame(pDC, rc, bEnabled, selected);
        return;
    }
    COLORREF clr = 0;
    // Edit fields borrow the border colour of the combo-box button, taken from its normal state 1
    // or disabled state 4.
    if (FAILED(m_themeComboBox.GetThemeColor(kComboDropDown, bEnabled ? 1 : 4, kPropBorderColor, &clr)))
        clr = GetColor(COLOR_BTNSHADOW);
    pDC->Draw3dRect(rc, clr, clr);
}

CSize CWVPNativeXPTheme::DrawSpecialControl(CDC* pDC, int kind, CWVPControl* pControl, CWVPCommandBar* pBar, BOOL bDraw,
                                            CSize extra)
{
    // With the toolbar class usable, kinds 2 and 3 bypass the classic version and go straight to
    // the paint manager's own.
    if ((kind == 2 || kind == 3) && m_themeToolbar.IsThemeUsable())
        return CWVPPaintManager::DrawSpecialControl(pDC, kind, pControl, pBar, bDraw, extra);
    return CWVPDefaultTheme::DrawSpecialControl(pDC, kind, pControl, pBar, bDraw, extra);
}

void CWVPNativeXPTheme::DrawCheckMark(CDC* pDC, CRect rc, COLORREF clr)
{
    // The enabled state is read from the colour alone, so a caller shows a disabled mark by
    // passing exactly the current grey text colour.
    const BOOL enabled = clr != GetColor(COLOR_GRAYTEXT);
    if (!DrawPart(m_themeMenu, pDC, kMenuPopupCheck, enabled ? 1 : 2, rc))
        CWVPDefaultTheme::DrawCheckMark(pDC, rc, clr);
}

void CWVPNativeXPTheme::DrawRadioMark(CDC* pDC, CRect rc, COLORREF clr)
{
    const BOOL enabled = clr != GetColor(COLOR_GRAYTEXT);
    // Radio marks use the same menu part as check marks; states 3 and 4 select the bullet, enabled
    // or disabled.
    if (!DrawPart(m_themeMenu, pDC, kMenuPopupCheck, enabled ? 3 : 4, rc))
        CWVPDefaultTheme::DrawRadioMark(pDC, rc, clr);
}

int CWVPNativeXPTheme::GetPopupBarGripperWidth(CWVPCommandBar* pBar)
{
    const int width = CWVPDefaultTheme::GetPopupBarGripperWidth(pBar);
    // The extra 3 pixels match the border at which the themed gutter starts, so a classic width of
    // 22 becomes 25.
    return m_themeMenu.IsThemeUsable() ? width + kPopupBorder : width;
}
