// The paint manager's drawing of the status bar and the message bar: the looks that the classic
// and visual-style themes share; the other themes replace single operations.
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/MessageBar.h"
#include "uilib/commandbars/StatusBar.h"
#include "uilib/commandbars/StatusBarSwitchPane.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/foundation/ImageManager.h"
#include "uilib/foundation/ImageManagerIcon.h"
#include "uilib/markup/MarkupEntryPoints.h"

#include <climits>

namespace
{

// Parts of the "STATUS" visual style.
const int kStatusPartBackground = 0;
const int kStatusPartPane = 1;
const int kStatusPartGripperPane = 2;
const int kStatusPartGripper = 3;

// A status-bar pane's style bit that keeps its background fill to the full rectangle.
const UINT kPaneNoBorders = 0x100;
// The width of one switch of a switch pane.
const int kSwitchWidth = 18;
// The bar type and positions the status and message bars draw their faces with.
const int kBarTypeStatus = 1;
// Used for both a pane's button face and the text on it, so that the two colours are chosen for
// the same position.
const int kPositionStatusPane = 1;
const int kPositionSwitch = 0;

} // namespace

// Themes the background when that is switched on and the theme can be used; otherwise fills it
// with the button face colour. The border and gripper test the same condition, so the parts of the
// bar match.
void CWVPPaintManager::FillStatusBar(CDC* pDC, CWVPStatusBar* pBar)
{
    CRect rc;
    pBar->GetClientRect(&rc);
    if (m_bThemedStatusBar && m_themeStatus.IsThemeUsable())
        m_themeStatus.DrawThemeBackground(pDC->GetSafeHdc(), kStatusPartBackground, 0, rc, nullptr);
    else
        pDC->FillSolidRect(rc, GetColor(COLOR_BTNFACE));
}

void CWVPPaintManager::DrawStatusBarPaneBorder(CDC* pDC, CRect rc, CWVPStatusBarPane* pPane, BOOL bGripperPane)
{
    if (m_bThemedStatusBar && m_themeStatus.IsThemeUsable())
    {
        m_themeStatus.DrawThemeBackground(pDC->GetSafeHdc(), bGripperPane ? kStatusPartGripperPane : kStatusPartPane, 0,
                                          rc, nullptr);
        return;
    }
    // In the classic look button panes have no sunken edge, since DrawStatusBarButtonFace gives
    // them a face when needed. A null pane gets the edge.
    if (!pPane || !pPane->IsButton())
        Draw3dRect(pDC, rc, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
}

void CWVPPaintManager::DrawStatusBarPaneSeparator(CDC* pDC, CRect rc, CWVPStatusBarPane*)
{
    // The separator lies just outside the pane, in the two pixels before it: a pane starting at
    // 100 has it from 98 to 100. The layout must leave that gap.
    Draw3dRect(pDC, CRect(rc.left - 2, rc.top, rc.left, rc.bottom), COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
}

void CWVPPaintManager::DrawStatusBarGripper(CDC* pDC, CRect rcClient)
{
    if (m_bThemedStatusBar && m_themeStatus.IsThemeUsable())
    {
        const CRect rc(rcClient.right - CWVPStatusBar::kGripperWidth, rcClient.top, rcClient.right, rcClient.bottom);
        m_themeStatus.DrawThemeBackground(pDC->GetSafeHdc(), kStatusPartGripper, 0, rc, nullptr);
        return;
    }
    // The classic gripper is three diagonal ridges in the corner, 4 pixels apart. Each has two
    // shadow lines, and the highlight line of the second loop lies one pixel further out.
    const int right = rcClient.right, bottom = rcClient.bottom;
    CWVPPenDC pen(pDC->GetSafeHdc(), GetColor(COLOR_BTNSHADOW));
    for (int d = 0; d <= 8; d += 4)
    {
        Line(pDC, right - d - 3, bottom - 2, right - 1, bottom - d - 4);
        Line(pDC, right - d - 4, bottom - 2, right - 1, bottom - d - 5);
    }
    pen.SetColor(GetColor(COLOR_BTNHIGHLIGHT));
    for (int d = 0; d <= 8; d += 4)
        Line(pDC, right - d - 5, bottom - 2, right - 1, bottom - d - 6);
}

// Paints a button pane's face when it is hot, pressed or checked. Returns FALSE when it painted
// nothing, leaving the bar's background visible.
BOOL CWVPPaintManager::DrawStatusBarButtonFace(CDC* pDC, CRect rc, CWVPStatusBarPane* pPane)
{
    const BOOL hot = pPane->GetStatusBar() && pPane->GetStatusBar()->GetHotPane() == pPane;
    if (!hot && !pPane->IsPressed() && !pPane->IsChecked())
        return FALSE;
    DrawRectangle(pDC, rc, hot, pPane->IsPressed(), TRUE, pPane->IsChecked(), FALSE, kBarTypeStatus,
                  kPositionStatusPane);
    return TRUE;
}

// Draws a pane from back to front: its own background, the button face, the icon and then the
// markup or plain text. rc shrinks on the way, so the order of the steps also fixes where each one
// lands.
void CWVPPaintManager::DrawStatusBarPaneEntry(CDC* pDC, CRect rc, CWVPStatusBarPane* pPane)
{
    CWVPStatusBar* pBar = pPane->GetStatusBar();
    const COLORREF background = pPane->GetBackgroundColor();
    if (background != (COLORREF)-1)
    {
        // Leaves one pixel on each side for the border unless the pane's style asks for a full
        // fill.
        CRect rcFill = rc;
        if (!(pPane->GetStyle() & kPaneNoBorders))
            rcFill.DeflateRect(1, 1);
        pDC->FillSolidRect(rcFill, background);
    }
    const BOOL hot = pBar && pBar->GetHotPane() == pPane;
    if (pPane->IsButton())
        DrawStatusBarButtonFace(pDC, rc, pPane);

    CWVPFontDC fontGuard(pDC, pPane->GetTextFont());
    const CRect padding = pPane->GetPadding();
    // Padding comes after the fill and the face, so these still cover the whole pane while icon
    // and text keep their distance.
    rc.DeflateRect(padding.left, padding.top, padding.right, padding.bottom);

    const BOOL enabled = pPane->IsEnabled();
    // The later tests win: the state gives the base colour, the pane's own colour replaces it
    // while enabled, and a disabled pane is grey whatever was set.
    COLORREF clrText;
    if (pPane->IsButton() && (hot || pPane->IsPressed()))
        clrText =
            GetRectangleTextColor(hot, pPane->IsPressed(), TRUE, FALSE, FALSE, kBarTypeStatus, kPositionStatusPane);
    else
        clrText = m_statusBarTextColor;
    if (enabled && pPane->GetTextColor() != (COLORREF)-1)
        clrText = pPane->GetTextColor();
    if (!enabled)
        clrText = GetColor(COLOR_GRAYTEXT);

    CWVPMarkupUIElement* markup = pPane->GetMarkupUIElement();
    if (markup && pBar)
    {
        CFont* font = pPane->GetTextFont();
        // The element inherits its font and colour from the markup context, so they are set before
        // it is measured or rendered below.
        MarkupSetDefaultFont(pBar->GetMarkupContext(), font ? (HFONT)font->GetSafeHandle() : nullptr, clrText);
    }
    const CString text = pPane->GetText();
    CWVPImageManagerIcon* icon = pPane->GetIcon();
    const int iconWidth = icon ? icon->GetWidth() : 0;

    const int alignment = pPane->GetTextAlignment();
    if (alignment == wvpPaneAlignCenter || alignment == wvpPaneAlignRight)
    {
        const int textWidth = markup ? MarkupMeasureElement(markup, INT_MAX, INT_MAX).cx : pDC->GetTextExtent(text).cx;
        // Icon, gap and text are moved as one block. In a pane of 100 with an icon of 16 and text
        // of 40 the block is 58, so it starts at 21 when centred and at 42 when right-aligned. A
        // block that doesn't fit stays at the left.
        const int width = textWidth > 0 ? textWidth + iconWidth + 2 : iconWidth;
        if (width < rc.Width())
        {
            if (alignment == wvpPaneAlignRight)
                rc.left = rc.right - width;
            else
                rc.left = (rc.left + rc.right - width) / 2;
        }
    }

    if (icon)
    {
        // An icon larger than the remaining space is left out, but its width is still taken from
        // the text's.
        if (iconWidth <= rc.Width() && icon->GetHeight() <= rc.Height())
        {
            const CPoint pt(rc.left, (rc.top + rc.bottom - icon->GetHeight()) / 2);
            icon->DrawImage(pDC->GetSafeHdc(), pt, enabled ? icon->GetNormalIcon() : icon->GetDisabledIcon());
        }
        rc.left += iconWidth + 2;
    }

    // The icon is already drawn in its disabled form; the text of a disabled pane follows only if
    // its bar asks for it.
    if (!enabled && !(pBar && pBar->GetDrawDisabledText()))
        return;
    if (markup)
    {
        // Measured again within the space left after the icon, to centre the element vertically.
        const CSize size = MarkupMeasureElement(markup, rc.Width(), rc.Height());
        CRect rcText(rc.left, (rc.top + rc.bottom - size.cy) / 2, rc.right, (rc.top + rc.bottom + size.cy) / 2);
        MarkupRenderElement(markup, pDC->GetSafeHdc(), rcText);
        return;
    }
    pDC->SetTextColor(clrText);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    pDC->DrawText(text, rc, DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS | DT_NOPREFIX);
    pDC->SetBkMode(oldMode);
}

// Serves two passes. With a null DC it sets the width of each switch and returns the total, 54 for
// three switches; with a DC it places and draws them and returns 0.
int CWVPPaintManager::DrawStatusBarSwitchPane(CDC* pDC, CRect rc, CWVPStatusBarSwitchPane* pPane)
{
    const int count = pPane->GetSwitchCount();
    if (!pDC)
    {
        for (int i = 0; i < count; ++i)
            pPane->GetSwitch(i)->nWidth = kSwitchWidth;
        return kSwitchWidth * count;
    }
    const BOOL enabled = pPane->IsEnabled();
    // Must precede the loop, which draws at the rectangles held by the switches.
    pPane->PlaceSwitches(rc);
    for (int i = 0; i < count; ++i)
    {
        WVPStatusBarSwitch* item = pPane->GetSwitch(i);
        DrawRectangle(pDC, item->rcSwitch, item->bHighlighted, item->bPressed, enabled, item->bChecked, FALSE,
                      kBarTypeStatus, kPositionSwitch);
        pPane->DrawSwitchIcon(pDC, *item);
    }
    return 0;
}

void CWVPPaintManager::DrawMessageBar(CDC* pDC, CWVPMessageBar* pBar)
{
    CRect rcClient;
    pBar->GetClientRect(&rcClient);
    pDC->FillSolidRect(rcClient, GetColor(COLOR_BTNFACE));
    CRect rc = pBar->GetMessageRect();
    Draw3dRect(pDC, rc, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
    // Shrinks past the frame just drawn, so the info colour doesn't cover it.
    rc.DeflateRect(1, 1);
    pDC->FillSolidRect(rc, GetColor(COLOR_INFOBK));
}

void CWVPPaintManager::DrawMessageBarButton(CDC* pDC, CWVPMessageBarButton* pButton)
{
    const CRect rc = pButton->GetRect();
    const BOOL close = pButton->GetID() == WVP_MESSAGEBAR_CLOSE;
    // Pressed is tested before hot, so a button that is both gets the pressed face. At rest,
    // ordinary buttons have an outline, while the close button shows just its cross.
    if (pButton->IsPressed())
    {
        pDC->FillSolidRect(rc, GetColor(COLOR_BTNFACE));
        DrawRectangle(pDC, rc, pButton->IsHot(), TRUE, TRUE, FALSE, FALSE, kBarTypeStatus, kPositionSwitch);
    }
    else if (pButton->IsHot())
    {
        pDC->FillSolidRect(rc, GetColor(COLOR_BTNFACE));
        DrawRectangle(pDC, rc, TRUE, FALSE, TRUE, FALSE, FALSE, kBarTypeStatus, kPositionSwitch);
    }
    else if (!close)
    {
        pDC->FillSolidRect(rc, GetColor(COLOR_BTNFACE));
        Draw3dRect(pDC, rc, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
    }
    if (!close)
    {
        if (!pButton->GetCaption().IsEmpty())
        {
            pDC->SetTextColor(GetColor(COLOR_BTNTEXT));
            const int oldMode = pDC->SetBkMode(TRANSPARENT);
            CRect rcText = rc;
            pDC->DrawText(pButton->GetCaption(), rcText, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
            pDC->SetBkMode(oldMode);
        }
        return;
    }
    // The cross is drawn about the centre, with each diagonal doubled one pixel to the right to
    // make it thicker. With the centre at (8, 8), the first stroke goes from (4, 5) to (11, 12).
    const int cx = (rc.left + rc.right) / 2, cy = (rc.top + rc.bottom) / 2;
    Line(pDC, cx - 4, cy - 3, cx + 3, cy + 4);
    Line(pDC, cx - 3, cy - 3, cx + 4, cy + 4);
    Line(pDC, cx - 4, cy + 3, cx + 3, cy - 4);
    Line(pDC, cx - 3, cy + 3, cx + 4, cy - 4);
}
