/*
 * Lays out, paints and hit-tests the system menu. The layout measures the menu with its bottom
 * buttons hidden and then places them in the bottom border from right to left. Painting draws the
 * frame picture, then the system button where it overlaps the menu, then the list background, and
 * falls back to the ordinary popup face without a picture. GetSystemButtonScreenRect serves both
 * painting and hit testing, so the button passes the mouse on exactly where it is drawn.
 */
#include "uilib/ribbon/RibbonSystemPopupBar.h"

#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/ribbon/RibbonBar.h"
#include "uilib/ribbon/RibbonControlSystemButton.h"
#include "uilib/ribbon/RibbonControlSystemPopupBarButton.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/themes/Office2007Image.h"
#include "uilib/themes/Office2007Images.h"
#include "uilib/themes/RibbonTheme.h"

#include <vector>

IMPLEMENT_SERIAL(CWVPRibbonSystemPopupBar, CWVPPopupBar, VERSIONABLE_SCHEMA | 0x21)

BEGIN_MESSAGE_MAP(CWVPRibbonSystemPopupBar, CWVPPopupBar)
ON_WM_NCHITTEST()
END_MESSAGE_MAP()

namespace
{
// These are four border widths (left, top, right, bottom), not a rectangle. The bottom 29 less the
// insets of 4 and 3 leaves the buttons 22 pixels high.
const CRect kSystemPopupBorders(6, 18, 6, 29);
// The bottom buttons keep this far from the bottom border's top and the menu's bottom edge.
const int kButtonTopInset = 4;
const int kButtonBottomInset = 3;
} // namespace

CWVPRibbonSystemPopupBar::CWVPRibbonSystemPopupBar()
{
    SetShowGripper(FALSE);
}

CWVPOffice2007Theme* AFX_CDECL CWVPRibbonSystemPopupBar::GetImageTheme(CWVPPaintManager* pPaintManager)
{
    if (!pPaintManager)
        return nullptr;
    // The theme type is checked before the static cast, because a paint manager of another type
    // must not be treated as an image theme.
    const int type = pPaintManager->GetThemeType();
    return type == wvpThemeOffice2007 || type == wvpThemeRibbon ? static_cast<CWVPOffice2007Theme*>(pPaintManager)
                                                                : nullptr;
}

CWVPOffice2007Image* AFX_CDECL CWVPRibbonSystemPopupBar::LoadThemeImage(CWVPPaintManager* pPaintManager,
                                                                        LPCWSTR lpszName)
{
    CWVPOffice2007Theme* theme = GetImageTheme(pPaintManager);
    return theme ? theme->LoadImage(lpszName) : nullptr;
}

CRect CWVPRibbonSystemPopupBar::GetBorders()
{
    return kSystemPopupBorders;
}

CWVPRibbonControlSystemButton* CWVPRibbonSystemPopupBar::GetSystemButton() const
{
    return m_pControlPopup && m_pControlPopup->IsKindOf(RUNTIME_CLASS(CWVPRibbonControlSystemButton))
               ? static_cast<CWVPRibbonControlSystemButton*>(m_pControlPopup)
               : nullptr;
}

CRect CWVPRibbonSystemPopupBar::GetSystemButtonScreenRect() const
{
    CWVPRibbonControlSystemButton* button = GetSystemButton();
    CWVPRibbonBar* ribbon = button ? button->GetRibbonBar() : nullptr;
    // The empty rectangle makes both users skip the button: FillCommandBar tests for it and no
    // point lies inside it.
    if (!ribbon || !ribbon->IsCaptionVisible() || !::IsWindow(ribbon->GetSafeHwnd()))
        return CRect(0, 0, 0, 0);
    // A null target window means screen coordinates, and the count of 2 converts the rectangle as
    // its two corner points.
    CRect rc = button->GetRect();
    ::MapWindowPoints(ribbon->GetSafeHwnd(), nullptr, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

CSize CWVPRibbonSystemPopupBar::CalcPopupLayout(int length)
{
    // The bottom buttons take no place among the items: they go into the bottom border.
    std::vector<CWVPControl*> buttons;
    for (int i = 0; i < m_pControls->GetCount(); ++i)
    {
        CWVPControl* pControl = m_pControls->GetAt(i);
        if (pControl->IsKindOf(RUNTIME_CLASS(CWVPRibbonControlSystemPopupBarButton)))
        {
            // The flag is set only for the base layout below, which then sizes the menu without
            // these buttons.
            pControl->SetHideFlags(pControl->GetHideFlags() | kHideBottomButton);
            buttons.push_back(pControl);
        }
    }
    const CSize size = CWVPPopupBar::CalcPopupLayout(length);

    // Before the menu has a window, the null argument gives a screen DC, so the buttons can still
    // be measured.
    CClientDC dc(::IsWindow(m_hWnd) ? this : nullptr);
    CWVPFontDC font(&dc, GetPaintManager()->GetControlFont(this, FALSE));
    const CRect borders = GetBorders();
    // For a menu 300 wide x starts at 300 - 6 + 1 = 295; a button 80 wide takes 215..295 and the
    // next one ends at 209.
    int x = size.cx - borders.right + 1;
    // Going backwards puts the last button at the far right, so the buttons read from left to
    // right in control order.
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it)
    {
        CWVPControl* pControl = *it;
        // Only this hide bit is cleared, so a button hidden for another reason stays hidden,
        // though it still takes its place in the row.
        pControl->SetHideFlags(pControl->GetHideFlags() & ~kHideBottomButton);
        const int width = pControl->GetSize(&dc).cx;
        pControl->SetRect(
            CRect(x - width, size.cy - borders.bottom + kButtonTopInset, x, size.cy - kButtonBottomInset));
        x -= width + kButtonGap;
    }
    return size;
}

void CWVPRibbonSystemPopupBar::FillCommandBar(CDC* pDC)
{
    CWVPOffice2007Theme* theme = GetImageTheme(GetPaintManager());
    CWVPOffice2007Image* image = theme ? theme->LoadImage(L"RIBBONSYSTEMMENU") : nullptr;
    if (!image)
    {
        // Without the picture the menu keeps the ordinary popup face rather than an unpainted one.
        CWVPPopupBar::FillCommandBar(pDC);
        return;
    }
    CRect rcClient;
    GetClientRect(&rcClient);
    image->DrawImage(pDC, rcClient, image->GetSource(0, 1), GetBorders());

    // The menu covers the lower part of the button that opened it: draw the button again on top.
    CRect rcButton = GetSystemButtonScreenRect();
    if (!rcButton.IsRectEmpty())
    {
        // The saved rectangle is in screen coordinates, while the DC draws in the menu's client
        // coordinates.
        ScreenToClient(&rcButton);
        // The intersection only decides whether to draw; the theme receives the button's full
        // rectangle.
        CRect common;
        CWVPRibbonTheme* ribbonTheme = CWVPRibbonTheme::FromPaintManager(GetPaintManager());
        if (ribbonTheme && common.IntersectRect(&rcButton, &rcClient))
            ribbonTheme->DrawSystemButton(pDC, GetSystemButton(), rcButton);
    }

    // The right column (the list) has a background of its own.
    for (int i = 0; i < m_pControls->GetCount(); ++i)
    {
        CWVPControl* pControl = m_pControls->GetAt(i);
        // The first visible wrapping control of this menu marks the list column, and the loop
        // stops there. The theme cannot be null here, since the picture came from it.
        if (pControl->GetParent() == this && pControl->IsVisible() && pControl->GetWrap())
        {
            pDC->FillSolidRect(pControl->GetRowRect(),
                               theme->GetImages()->GetImageColor(L"Ribbon", L"RecentFileListBackground"));
            break;
        }
    }
}

// The point arrives in screen coordinates, as the button's rectangle is, so neither is converted.
// HTTRANSPARENT hands the mouse to the window of the same thread underneath.
LRESULT CWVPRibbonSystemPopupBar::OnNcHitTest(CPoint pt)
{
    // The button under the menu's top keeps the mouse: a click on it closes the menu.
    if (GetSystemButtonScreenRect().PtInRect(pt))
        return HTTRANSPARENT;
    return CWVPPopupBar::OnNcHitTest(pt);
}
