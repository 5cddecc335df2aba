/*
 * Paints a tab control in the skin's look while the control itself goes on answering for
 * selection, item rectangles, images and texts. Erasing fills the background and the pane;
 * painting then covers the tab strip in a buffer, tab by tab, with the selected one last.
 * Everything about the items is asked from the control by message at drawing time, so the one
 * piece of state kept here is the index of the hot tab. Mouse moves and leaves update that index
 * and invalidate the strip, which brings the next paint.
 */
#include "uilib/skin/SkinObjectTab.h"

#include "uilib/foundation/BufferDC.h"
#include "uilib/skin/SkinDCGuards.h"
#include "uilib/skin/SkinManager.h"
#include "uilib/skin/SkinManagerClass.h"
#include "uilib/skin/SkinManagerMetrics.h"
#include "uilib/skin/SkinObjectPaintDC.h"

#include <commctrl.h>

namespace
{

// A selected tab stands out this much on every side, and the strip is drawn this much larger.
const int kSelectedGrowth = 2;
// Tab texts are read into a buffer of this many characters.
const int kTextBufferLength = 256;
// These belong to the skin's BUTTON class, which DrawTab uses for tabs with TCS_BUTTONS. There is
// no hot state among them because such tabs show no hot look.
const int kButtonPartPush = 1;
const int kTabButtonStateNormal = 1;
const int kTabButtonStatePressed = 3;
const int kTabButtonStateDisabled = 4;
const UINT kHorizontalTextFormat = DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER | DT_CENTER;
// The first tab's text keeps clear of its left edge's shading.
const int kFirstTabTextInset = 3;

} // namespace

IMPLEMENT_DYNCREATE(CWVPSkinObjectTab, CWVPSkinObjectFrame)

BEGIN_MESSAGE_MAP(CWVPSkinObjectTab, CWVPSkinObjectFrame)
ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgnd)
ON_MESSAGE(WM_PAINT, OnPaint)
ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
ON_MESSAGE(WM_MOUSEMOVE, OnMouseMove)
ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
END_MESSAGE_MAP()

CWVPSkinObjectTab::CWVPSkinObjectTab()
{
    m_strClassName = L"TAB";
    m_nCtlColorMessage = WM_CTLCOLORSTATIC;
}

// Measures the strip from the rectangle of the selected tab, or of tab 0 when nothing is selected.
// Only the side facing the pane is moved; the other three stay on the client rectangle.
RECT CWVPSkinObjectTab::GetHeaderRect() const
{
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    RECT item = {};
    int selected = int(::SendMessageW(m_hWnd, TCM_GETCURSEL, 0, 0));
    if (!::SendMessageW(m_hWnd, TCM_GETITEMRECT, selected < 0 ? 0 : selected, reinterpret_cast<LPARAM>(&item)))
    {
        rc.bottom = rc.top; // no tabs: no strip
        return rc;
    }
    DWORD style = DWORD(::GetWindowLongW(m_hWnd, GWL_STYLE));
    // The vertical test has to come first: TCS_RIGHT and TCS_BOTTOM are the same bit, and only
    // TCS_VERTICAL tells which of them is meant.
    if (style & TCS_VERTICAL)
    {
        if (style & TCS_RIGHT)
            rc.left = item.left;
        else
            rc.right = item.right;
    }
    else if (style & TCS_BOTTOM)
        rc.top = item.top;
    else
    {
        int rows = int(::SendMessageW(m_hWnd, TCM_GETROWCOUNT, 0, 0));
        // With tabs on top the height is built from the row count, because the item rectangle
        // covers one row. Two rows of 20 pixels and an edge of 2 put the bottom 42 pixels below
        // the top.
        rc.bottom = rc.top + rows * (item.bottom - item.top) + GetMetrics()->m_cyEdge;
    }
    return rc;
}

void CWVPSkinObjectTab::DrawBackground(HDC hDC, const RECT& rc)
{
    ::FillRect(hDC, &rc, GetParentBrush(hDC, WM_CTLCOLORSTATIC));
    DWORD style = DWORD(::GetWindowLongW(m_hWnd, GWL_STYLE));
    CWVPSkinManagerClass* tab = GetSkinClass();
    // Button-style tabs have no pane, and without a skin class there is nothing to draw one with;
    // the parent's brush is then the whole background.
    if ((style & TCS_BUTTONS) || !tab)
        return;
    // The pane is what remains of the client rectangle beside the strip, so each branch moves the
    // one side that touches the tabs.
    RECT pane, header = GetHeaderRect();
    ::GetClientRect(m_hWnd, &pane);
    if (style & TCS_VERTICAL)
    {
        if (style & TCS_RIGHT)
            pane.right = header.left;
        else
            pane.left = header.right;
    }
    else if (style & TCS_BOTTOM)
        pane.bottom = header.top;
    else
        pane.top = header.bottom;
    // The pane is drawn whole and clipped to the rectangle, so that its borders stay in place
    // whatever part of it is being painted.
    CWVPSkinSavedDC saved(hDC);
    ::IntersectClipRect(hDC, rc.left, rc.top, rc.right, rc.bottom);
    tab->DrawThemeBackground(hDC, kPartPane, 0, &pane);
}

// Paints the strip and leaves the pane alone. Needs no earlier erase, since the strip's background
// is drawn into the buffer first.
void CWVPSkinObjectTab::DrawTabs(HDC hDC)
{
    // GetHeaderRect and the item painters below use the metrics directly, so this test must stay
    // ahead of them.
    if (!hDC || !GetMetrics())
        return;
    // The strip is widened by the growth of the selected tab, then cut back to the client
    // rectangle, so that the grown tab fits into the buffer wherever the window has room for it.
    RECT client, strip = GetHeaderRect();
    ::GetClientRect(m_hWnd, &client);
    ::InflateRect(&strip, kSelectedGrowth, kSelectedGrowth);
    ::IntersectRect(&strip, &strip, &client);
    if (::IsRectEmpty(&strip))
        return;
    CWVPBufferDC buffer(hDC, CRect(strip));
    HDC dc = buffer.GetSafeHdc();
    DrawBackground(dc, strip);
    CWVPSkinWindowFontDC font(dc, m_hWnd);
    ::SetBkMode(dc, TRANSPARENT);
    int count = int(::SendMessageW(m_hWnd, TCM_GETITEMCOUNT, 0, 0));
    for (int index = 0; index < count; ++index)
        DrawItem(dc, index);
    // The selected tab is drawn a second time, over its neighbours. It is 2 pixels larger on every
    // side, and tabs drawn after it in the loop would otherwise cover its rim.
    int selected = int(::SendMessageW(m_hWnd, TCM_GETCURSEL, 0, 0));
    if (selected >= 0 && selected < count)
        DrawItem(dc, selected);
}

int CWVPSkinObjectTab::GetTabPart(int nIndex, int nCount, bool bSelected)
{
    // The first test wins, so a lone tab takes the left-edge part. With three tabs the parts are
    // 6, 5 and 7; when the third is selected it takes 5 instead of 7.
    if (nIndex == 0)
        return kPartTopTabItemLeftEdge;
    if (nIndex == nCount - 1 && !bSelected)
        return kPartTopTabItemRightEdge;
    return kPartTopTabItem;
}

int CWVPSkinObjectTab::GetTabState(int nIndex, bool bSelected) const
{
    // A disabled control shows every tab disabled.
    if (!::IsWindowEnabled(m_hWnd))
        return kStateDisabled;
    // Selection goes before hot, so the selected tab keeps its look under the mouse.
    return bSelected ? kStateSelected : nIndex == m_nHotTab ? kStateHot : kStateNormal;
}

void CWVPSkinObjectTab::DrawItem(HDC hDC, int nIndex)
{
    RECT rc, client, meet;
    ::GetClientRect(m_hWnd, &client);
    // A tab that is scrolled wholly out of the client area is skipped, and so is an index for
    // which the control gives no rectangle.
    if (!::SendMessageW(m_hWnd, TCM_GETITEMRECT, nIndex, reinterpret_cast<LPARAM>(&rc)) ||
        !::IntersectRect(&meet, &rc, &client))
        return;
    int count = int(::SendMessageW(m_hWnd, TCM_GETITEMCOUNT, 0, 0));
    bool selected = ::SendMessageW(m_hWnd, TCM_GETCURSEL, 0, 0) == nIndex;
    DrawTab(hDC, rc, nIndex, count, selected);
    // DrawItemImage takes this copy by reference and moves its edge past the icon, so it has to
    // run before DrawItemText. The full rectangle stays in rc for the focus frame.
    RECT text = rc;
    DrawItemImage(hDC, text, nIndex);
    DrawItemText(hDC, text, nIndex, count, selected);
    // The focus frame follows the window's UI state, which hides it until the keyboard is used,
    // and it lies half an edge inside the tab: 1 pixel for an edge of 2.
    bool showFocus = !(::SendMessageW(m_hWnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS);
    if (selected && showFocus && ::GetFocus() == m_hWnd)
    {
        RECT focus = rc;
        ::InflateRect(&focus, -GetMetrics()->m_cxEdge / 2, -GetMetrics()->m_cyEdge / 2);
        ::DrawFocusRect(hDC, &focus);
    }
}

void CWVPSkinObjectTab::DrawTab(HDC hDC, RECT rc, int nIndex, int nCount, bool bSelected)
{
    // Button-style tabs borrow the push button of the BUTTON class, where the selected tab looks
    // pressed. They are drawn at their own size, without the growth below.
    if (::GetWindowLongW(m_hWnd, GWL_STYLE) & TCS_BUTTONS)
    {
        if (CWVPSkinManagerClass* button = m_pManager->GetSkinClass(L"BUTTON"))
            button->DrawThemeBackground(hDC, kButtonPartPush,
                                        !::IsWindowEnabled(m_hWnd) ? kTabButtonStateDisabled
                                        : bSelected                ? kTabButtonStatePressed
                                                                   : kTabButtonStateNormal,
                                        &rc);
        return;
    }
    // The rectangle is a by-value copy, so the growth does not shift the image, the text or the
    // focus frame. A selected tab reaching from 10 to 60 is drawn from 8 to 62.
    if (bSelected)
        ::InflateRect(&rc, kSelectedGrowth, kSelectedGrowth);
    if (CWVPSkinManagerClass* tab = GetSkinClass())
        tab->DrawThemeBackground(hDC, GetTabPart(nIndex, nCount, bSelected), GetTabState(nIndex, bSelected), &rc);
}

// Draws the tab's icon and takes its room out of rcText. On the early return rcText is unchanged,
// and the text has the whole tab.
void CWVPSkinObjectTab::DrawItemImage(HDC hDC, RECT& rcText, int nIndex)
{
    TCITEMW item = {};
    item.mask = TCIF_IMAGE;
    HIMAGELIST images = reinterpret_cast<HIMAGELIST>(::SendMessageW(m_hWnd, TCM_GETIMAGELIST, 0, 0));
    // A negative image index means that the tab has no icon, even though the control has an image
    // list.
    if (!images || !::SendMessageW(m_hWnd, TCM_GETITEMW, nIndex, reinterpret_cast<LPARAM>(&item)) || item.iImage < 0)
        return;
    int cx = 0, cy = 0;
    ::ImageList_GetIconSize(images, &cx, &cy);
    int cxEdge = GetMetrics()->m_cxEdge, cyEdge = GetMetrics()->m_cyEdge;
    DWORD style = DWORD(::GetWindowLongW(m_hWnd, GWL_STYLE));
    bool vertical = (style & TCS_VERTICAL) != 0;
    POINT at = {rcText.left + 2 * cxEdge, rcText.top + cyEdge};
    if (vertical)
        at = (style & TCS_RIGHT) ? POINT{rcText.left + 1, rcText.top + 2 * cyEdge}
                                 : POINT{rcText.left + cxEdge, rcText.top + 2 * cyEdge};
    else if (style & TCS_BOTTOM)
        at.y = rcText.top + 1;
    ::ImageList_Draw(images, item.iImage, hDC, at.x, at.y, ILD_TRANSPARENT);
    // Text follows the icon downwards on vertical tabs and to the right on the others. A 16 pixel
    // icon with an edge of 2 moves the text's side by 18.
    if (vertical)
        rcText.top += cy + cyEdge;
    else
        rcText.left += cx + cxEdge;
}

// Reads the tab's text, first as Unicode and then as ANSI if that fails, and draws it with the
// same part and state as the tab's background.
void CWVPSkinObjectTab::DrawItemText(HDC hDC, RECT rc, int nIndex, int nCount, bool bSelected)
{
    WCHAR text[kTextBufferLength] = {};
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = kTextBufferLength;
    if (!::SendMessageW(m_hWnd, TCM_GETITEMW, nIndex, reinterpret_cast<LPARAM>(&item)))
    {
        char narrow[kTextBufferLength] = {};
        TCITEMA itemA = {};
        itemA.mask = TCIF_TEXT;
        itemA.pszText = narrow;
        itemA.cchTextMax = kTextBufferLength;
        if (!::SendMessageA(m_hWnd, TCM_GETITEMA, nIndex, reinterpret_cast<LPARAM>(&itemA)))
            return;
        // A text cut to the buffer's length may come back without a terminator, and the conversion
        // below relies on one because it is given a length of -1.
        narrow[kTextBufferLength - 1] = 0;
        ::MultiByteToWideChar(CP_ACP, 0, narrow, -1, text, kTextBufferLength);
    }
    text[kTextBufferLength - 1] = 0;
    // The control may hand back its own buffer instead of filling ours.
    LPCWSTR shown = item.pszText ? item.pszText : text;
    if (!shown[0])
        return;
    CWVPSkinManagerClass* tab = GetSkinClass();
    if (!tab)
        return;
    ::SetTextColor(hDC, GetMetrics()->GetColor(::IsWindowEnabled(m_hWnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    int part = GetTabPart(nIndex, nCount, bSelected);
    int state = GetTabState(nIndex, bSelected);
    DWORD style = DWORD(::GetWindowLongW(m_hWnd, GWL_STYLE));
    if (style & TCS_VERTICAL)
    {
        // The extent is measured as if the text ran across, so its cx is used along the tab's
        // height and its cy across the width. In a tab 24 wide and 80 high, a text of 50 by 14
        // starts 5 pixels in and 15 down.
        SIZE extent = {};
        ::GetTextExtentPoint32W(hDC, shown, ::lstrlenW(shown), &extent);
        RECT at = rc;
        at.left += (rc.right - rc.left - extent.cy) / 2;
        at.top += (rc.bottom - rc.top - extent.cx) / 2;
        tab->DrawThemeText(hDC, part, state, shown, DT_SINGLELINE | DT_NOCLIP, &at);
        return;
    }
    DWORD format = kHorizontalTextFormat;
    // Hides the underlines of access keys while the window's UI state does; the ampersands are
    // still taken as prefixes and not shown.
    if (::SendMessageW(m_hWnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL)
        format |= DT_HIDEPREFIX;
    if (style & TCS_BUTTONS)
    {
        // Unselected buttons have their text 1 pixel higher, so the selected one seems pushed
        // down.
        if (!bSelected)
            ::OffsetRect(&rc, 0, -1);
    }
    else
    {
        ::OffsetRect(&rc, 0, bSelected ? -2 : 1);
        if (nIndex == 0)
            rc.right -= kFirstTabTextInset;
    }
    tab->DrawThemeText(hDC, part, state, shown, format, &rc);
}

// Finds the tab under the point and makes it the hot one, or -1 if there is none. The first tab
// that contains the point ends the search.
void CWVPSkinObjectTab::SetHotTab(POINT pt)
{
    int hot = -1;
    int count = int(::SendMessageW(m_hWnd, TCM_GETITEMCOUNT, 0, 0));
    for (int index = 0; index < count && hot < 0; ++index)
    {
        RECT rc;
        if (::SendMessageW(m_hWnd, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rc)) && ::PtInRect(&rc, pt))
            hot = index;
    }
    if (hot != m_nHotTab)
    {
        m_nHotTab = hot;
        // The old and the new hot tab both lie in the strip, so one invalidation covers them. No
        // erase is asked for because DrawTabs brings its own background.
        RECT header = GetHeaderRect();
        ::InflateRect(&header, kSelectedGrowth, kSelectedGrowth);
        ::InvalidateRect(m_hWnd, &header, FALSE);
    }
    // Leave tracking ends once WM_MOUSELEAVE has been delivered, so it is asked for again on each
    // move over a tab. Without it a tab would stay hot after the mouse had left.
    if (m_nHotTab >= 0)
    {
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
        ::_TrackMouseEvent(&tme);
    }
}

LRESULT CWVPSkinObjectTab::OnEraseBkgnd(WPARAM wParam, LPARAM)
{
    HDC hDC = reinterpret_cast<HDC>(wParam);
    if (!hDC)
        return 0;
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    CWVPBufferDC buffer(hDC, CRect(rc));
    DrawBackground(buffer.GetSafeHdc(), rc);
    // A nonzero answer tells Windows that the background is done.
    return 1;
}

LRESULT CWVPSkinObjectTab::OnPaint(WPARAM wParam, LPARAM)
{
    CWVPSkinObjectPaintDC dc(m_hWnd, wParam);
    // A DC handed in with the message need not have been erased by WM_ERASEBKGND, so the
    // background and the pane are drawn here before the tabs.
    if (dc.IsGiven())
    {
        RECT rc;
        ::GetClientRect(m_hWnd, &rc);
        DrawBackground(dc.GetSafeHdc(), rc);
    }
    DrawTabs(dc.GetSafeHdc());
    return 0;
}

LRESULT CWVPSkinObjectTab::OnPrintClient(WPARAM wParam, LPARAM)
{
    DrawTabs(reinterpret_cast<HDC>(wParam));
    return 1;
}

LRESULT CWVPSkinObjectTab::OnMouseMove(WPARAM, LPARAM lParam)
{
    // The casts to short keep coordinates left of or above the client area negative: 0xFFFF
    // becomes -1, not 65535.
    SetHotTab(POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
    return 0;
}

LRESULT CWVPSkinObjectTab::OnMouseLeave(WPARAM, LPARAM)
{
    // A point just outside the client area's corner makes the search come up empty, which clears
    // the hot tab and repaints the strip through the usual path.
    SetHotTab(POINT{-1, -1});
    return 0;
}
