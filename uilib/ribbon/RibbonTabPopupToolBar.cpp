/*
 * Shows one ribbon tab's groups in a popup that works on a private copy of the tab, so layout and
 * scrolling here leave the original's groups alone. The exclude rectangle is computed first, in
 * screen coordinates. The layout then hangs the popup from it, fits it to the monitor and fills
 * m_rcGroups, which painting, hit testing and the keyboard tips rely on. Tip handling and the
 * group height come from the ribbon bar, so the popup matches the ribbon. Without a tab the popup
 * lays out to an empty size and paints nothing.
 */
#include "uilib/ribbon/RibbonTabPopupToolBar.h"

#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Control.h"
#include "uilib/ribbon/RibbonBar.h"
#include "uilib/ribbon/RibbonGroup.h"
#include "uilib/ribbon/RibbonGroups.h"
#include "uilib/ribbon/RibbonTab.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/foundation/MonitorHelper.h"
#include "uilib/themes/RibbonTheme.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CWVPRibbonTabPopupToolBar, CWVPRibbonPopupToolBar)

namespace
{
// Margins of the groups inside the popup: left and top are added to the groups rectangle's
// origin, right and bottom are kept free (as on the ribbon).
const int kMarginLeft = 4;
// Used as the offset from the top of m_rcGroups, which the layout places at 0.
const int kMarginTop = 3;
const int kMarginRight = 6;
const int kMarginBottom = 3;
// The popup keeps this far from the work area's right edge.
const int kRightGap = 4;
} // namespace

CWVPRibbonTabPopupToolBar::CWVPRibbonTabPopupToolBar(CWVPRibbonTab* pTab)
    : CWVPRibbonPopupToolBar(pTab ? pTab->GetRibbonBar() : nullptr), m_pTab(nullptr), m_rcGroups(0, 0, 0, 0)
{
    CreateScrollButtons(this);
    if (!pTab)
        return;
    // Creating the object through the runtime class gives the copy the same derived class as the
    // source tab. The bars are set before Copy, and the source's rectangle is taken over because
    // the layout uses it to pick the monitor.
    m_pTab = static_cast<CWVPRibbonTab*>(pTab->GetRuntimeClass()->CreateObject());
    m_pTab->SetBars(this, m_pRibbonBar);
    m_pTab->Copy(pTab);
    m_pTab->SetRect(pTab->GetRect());
}

CWVPRibbonTabPopupToolBar::~CWVPRibbonTabPopupToolBar()
{
    // The highlighted group may belong to the copied tab, so the highlight is dropped while that
    // tab still exists. The release then gives up the reference held since CreateObject.
    SetHighlightedGroup(nullptr);
    if (m_pTab)
    {
        m_pTab->OnRemoved();
        m_pTab->InternalRelease();
    }
}

void CWVPRibbonTabPopupToolBar::ScrollGroups(BOOL toStart)
{
    if (!m_pTab)
        return;
    SetPopuped(-1);
    HideKeyboardTips();
    const int offset = m_pTab->GetGroups()->GetScrollPos();
    // The start is clamped to 0 here, so an offset smaller than one step scrolls right to the
    // beginning. Towards the end the request is passed on without an upper limit.
    RequestScroll(toStart ? std::max(0, offset - WVP_RIBBON_SCROLL_STEP) : offset + WVP_RIBBON_SCROLL_STEP);
}

CWVPRibbonGroup* CWVPRibbonTabPopupToolBar::HitTestGroup(CPoint pt) const
{
    // Groups scrolled outside m_rcGroups cannot be hit, even if their own rectangles contain the
    // point.
    if (!m_pTab || !m_rcGroups.PtInRect(pt))
        return nullptr;
    return m_pTab->GetGroups()->HitTest(pt);
}

void CWVPRibbonTabPopupToolBar::UpdateExcludeRect()
{
    if (!m_pRibbonBar || !::IsWindow(m_pRibbonBar->GetSafeHwnd()))
        return;
    CRect rc = m_pRibbonBar->GetTabControlRect();
    ::MapWindowPoints(m_pRibbonBar->GetSafeHwnd(), nullptr, reinterpret_cast<POINT*>(&rc), 2);
    // The control that opened the popup may pull it over its lower edge (the tab strip does).
    AdjustExcludeRect(rc, FALSE);
    m_rcExclude = rc;
    m_dwOpenDirection = WVP_POPUP_OPENBELOW;
    // A provisional position, which CalcDynamicLayout replaces once it knows the size and the work
    // area.
    m_ptPopup = CPoint(rc.left, rc.bottom);
}

CRect CWVPRibbonTabPopupToolBar::CalcPopupPosition(CPoint pt, CSize size)
{
    return CRect(pt, size);
}

CSize CWVPRibbonTabPopupToolBar::CalcDynamicLayout(int, DWORD)
{
    if (!m_pRibbonBar || !m_pTab || !::IsWindow(m_pRibbonBar->GetSafeHwnd()))
        return CSize(0, 0);
    // The earlier value is put back at the end, so a nested layout does not clear the flag for the
    // outer one.
    const BOOL wasInLayout = m_bInLayout;
    m_bInLayout = TRUE;
    CRect ribbon;
    ::GetWindowRect(m_pRibbonBar->GetSafeHwnd(), &ribbon);
    CRect tab = m_pTab->GetRect();
    ::MapWindowPoints(m_pRibbonBar->GetSafeHwnd(), nullptr, reinterpret_cast<POINT*>(&tab), 2);
    // The monitor is chosen by the tab and not by the ribbon, which may span two monitors.
    const CRect work = WVPMonitorHelper().GetWorkAreaOfRect(tab);
    const int height = m_pRibbonBar->CalcGroupsHeight();

    int x = ribbon.left, width = ribbon.Width();
    int y = m_rcExclude.bottom;
    // For a ribbon from -8 to 1928 on a work area from 0 to 1920, x becomes 0 and the width 1928.
    // That still passes the right edge, so the next test cuts it to 1920 - 0 - 4 = 1916.
    if (x < work.left)
    {
        x = work.left;
        width = ribbon.right - work.left;
    }
    if (x + width > work.right)
        width = work.right - x - kRightGap;
    // With no room below, the popup goes above the excluded strip. For a strip from 700 to 724, a
    // height of 100 and a work area ending at 800, 824 is too low and y becomes 600.
    if (y + height > work.bottom)
        y = m_rcExclude.top - height;
    m_ptPopup = CPoint(x, y);

    UpdateShortcuts();
    m_rcGroups = CRect(0, 0, width, height);
    {
        // Before the popup has a window, the screen's device context serves for measuring.
        CClientDC dc(::IsWindow(m_hWnd) ? this : nullptr);
        CWVPFontDC font(&dc, GetPaintManager()->GetControlFont(this, FALSE));
        const CRect margins(m_rcGroups.left + kMarginLeft, m_rcGroups.top + kMarginTop, kMarginRight, kMarginBottom);
        m_pTab->GetGroups()->CalcLayout(&dc, width, 0, margins);
    }
    m_rcTearOffGripper.SetRectEmpty();
    m_bInLayout = wasInLayout;
    return CSize(width, height);
}

void CWVPRibbonTabPopupToolBar::DrawCommandBar(CDC* pDC, CRect rcClip)
{
    if (!m_pRibbonBar || !m_pTab)
        return;
    pDC->SetBkMode(TRANSPARENT);
    CRect client;
    GetClientRect(&client);
    CWVPRibbonTheme* theme = CWVPRibbonTheme::FromPaintManager(m_pRibbonBar->GetPaintManager());
    pDC->FillSolidRect(client, theme ? theme->m_clrRibbonFace : ::GetSysColor(COLOR_BTNFACE));
    if (theme)
        theme->FillGroupsArea(pDC, m_pTab, m_rcGroups);
    else
        m_pRibbonBar->FillGroupsArea(pDC, m_rcGroups);
    CWVPRibbonGroups* groups = m_pTab->GetGroups();
    CRect common;
    for (int i = 0; i < groups->GetCount(); ++i)
    {
        CWVPRibbonGroup* group = groups->GetAt(i);
        // The intersection is just a test for groups outside the clip; its result is not used.
        if (group->IsVisible() && common.IntersectRect(group->GetRect(), rcClip))
            group->Draw(pDC, rcClip);
    }
    // Drawn after the groups so that the scroll buttons lie on top of them.
    for (CWVPControl* button : {m_pScrollLeft, m_pScrollRight})
        if (button->IsVisible())
            button->Draw(pDC);
}

void CWVPRibbonTabPopupToolBar::EnsureVisible(CWVPControl* pControl)
{
    if (m_pTab && pControl && pControl->GetRibbonGroup())
        EnsureControlVisible(m_pTab->GetGroups(), pControl->GetRect());
}

BOOL CWVPRibbonTabPopupToolBar::ProcessSpecialKey(int code)
{
    if (code == wvpKeyEscape && m_pRibbonBar && m_pRibbonBar->GetKeyboardSelection() == 0 && m_pCommandBars)
    {
        HideKeyboardTips();
        m_pCommandBars->ClosePopups();
        return TRUE;
    }
    return CWVPRibbonPopupToolBar::ProcessSpecialKey(code);
}

void CWVPRibbonTabPopupToolBar::CreateKeyboardTips()
{
    CWVPRibbonBar::CreateGroupsKeyboardTips(this, m_rcGroups, m_pTab);
}

void CWVPRibbonTabPopupToolBar::OnKeyboardTip(CWVPCommandBarKeyboardTip* pTip)
{
    CWVPRibbonBar::OnControlKeyboardTip(this, pTip);
}
