/*
 * Shows one ribbon group in a popup through a private copy. The constructor builds the copy,
 * CalcDynamicLayout measures and arranges it, and drawing, hit testing and keyboard tips then work
 * on it. The popup owns the copy's reference and releases it in the destructor; the source group
 * is a plain pointer, read when tips are created to reach its tab.
 */
#include "uilib/ribbon/RibbonGroupPopupToolBar.h"

#include "uilib/commandbars/PaintManager.h"
#include "uilib/ribbon/RibbonBar.h"
#include "uilib/ribbon/RibbonGroup.h"
#include "uilib/ribbon/RibbonGroups.h"
#include "uilib/ribbon/RibbonTab.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/themes/RibbonTheme.h"

IMPLEMENT_SERIAL(CWVPRibbonGroupPopupToolBar, CWVPRibbonPopupToolBar, VERSIONABLE_SCHEMA | 0x21)

namespace
{
// Borders around the group: the bottom one leaves room under the group's caption.
const int kBorderLeft = 2;
const int kBorderTop = 2;
const int kBorderRight = 3;
// The popup is this much lower than the ribbon's groups area.
const int kHeightInset = 7;
} // namespace

CWVPRibbonGroupPopupToolBar::CWVPRibbonGroupPopupToolBar(CWVPRibbonGroup* pGroup)
    : CWVPRibbonPopupToolBar(pGroup ? pGroup->GetRibbonBar() : nullptr), m_pGroup(nullptr), m_pSourceGroup(pGroup)
{
    m_pOwnerBar = this;
    if (!pGroup)
        return;
    // Creating from the source's runtime class keeps a derived group's type. The order matches
    // CWVPRibbonGroups::Copy: bars first, then OnAdded, then Copy.
    m_pGroup = static_cast<CWVPRibbonGroup*>(pGroup->GetRuntimeClass()->CreateObject());
    m_pGroup->SetBars(this, m_pRibbonBar);
    m_pGroup->OnAdded();
    m_pGroup->Copy(pGroup);
    const int captionHeight = m_pRibbonBar ? m_pRibbonBar->GetMetrics().m_nGroupCaptionHeight : 0;
    // Four border widths stored in a rectangle, not coordinates: a caption height of 17 gives a
    // bottom border of 18.
    m_rcSavedBorders = CRect(kBorderLeft, kBorderTop, kBorderRight, captionHeight + 1);
}

CWVPRibbonGroupPopupToolBar::~CWVPRibbonGroupPopupToolBar()
{
    // The highlighted group can be the copy itself, so the highlight goes before the copy is
    // released.
    SetHighlightedGroup(nullptr);
    if (m_pGroup)
    {
        m_pGroup->OnRemoved();
        m_pGroup->InternalRelease();
    }
}

CRect CWVPRibbonGroupPopupToolBar::GetGroupsRect() const
{
    CRect rc(0, 0, 0, 0);
    if (::IsWindow(m_hWnd))
        ::GetClientRect(m_hWnd, &rc);
    return rc;
}

CWVPRibbonGroup* CWVPRibbonGroupPopupToolBar::HitTestGroup(CPoint pt) const
{
    return m_pGroup && m_pGroup->GetRect().PtInRect(pt) ? m_pGroup : nullptr;
}

CSize CWVPRibbonGroupPopupToolBar::CalcDynamicLayout(int, DWORD)
{
    if (!m_pGroup || !m_pRibbonBar)
        return CSize(0, 0);
    // The earlier value is put back at the end instead of FALSE, so a call made during another
    // layout does not end that layout's state.
    const BOOL wasInLayout = m_bInLayout;
    m_bInLayout = TRUE;
    // With no window yet, a null CWnd yields the screen's device context, so the popup can be
    // measured before it is created.
    CClientDC dc(::IsWindow(m_hWnd) ? this : nullptr);
    CWVPFontDC font(&dc, GetPaintManager()->GetControlFont(this, FALSE));
    UpdateShortcuts();
    const int height = m_pRibbonBar->CalcGroupsHeight();
    m_pGroup->BeginLayout(&dc);
    const int width = m_pGroup->CalcWidth(&dc);
    m_pGroup->ArrangeControls(width, CRect(0, 0, 0, 0));
    m_pGroup->EndLayout();
    m_rcTearOffGripper.SetRectEmpty();
    m_bInLayout = wasInLayout;
    // Only the width follows the copy; the height follows the ribbon. A group 100 wide in a 95
    // high groups area gives 105 by 88.
    return CSize(m_rcSavedBorders.left + m_rcSavedBorders.right + width, height - kHeightInset);
}

void CWVPRibbonGroupPopupToolBar::DrawCommandBar(CDC* pDC, CRect rcClip)
{
    if (!m_pGroup || !m_pRibbonBar)
        return;
    pDC->SetBkMode(TRANSPARENT);
    if (CWVPRibbonTheme* theme = CWVPRibbonTheme::FromPaintManager(m_pRibbonBar->GetPaintManager()))
        theme->FillGroupPopupToolBar(pDC, m_pGroup, this);
    else
    {
        CRect client;
        GetClientRect(&client);
        pDC->FillSolidRect(client, ::GetSysColor(COLOR_BTNFACE));
        m_pRibbonBar->FillGroupsArea(pDC, client);
    }
    m_pGroup->Draw(pDC, rcClip);
}

void CWVPRibbonGroupPopupToolBar::CreateKeyboardTips()
{
    if (!m_pGroup)
        return;
    const CRect rcGroups = GetGroupsRect();
    CWVPRibbonTab* tab = m_pSourceGroup ? m_pSourceGroup->GetParentTab() : nullptr;
    CWVPRibbonGroups* groups = tab ? tab->GetGroups() : nullptr;
    if (!groups)
    {
        CWVPRibbonBar::CreateGroupKeyboardTips(this, rcGroups, m_pGroup, TRUE);
        return;
    }
    for (int i = 0; i < groups->GetCount(); ++i)
    {
        CWVPRibbonGroup* group = groups->GetAt(i);
        // The copy takes its source's turn in the tab's order, because the controls on show here
        // are the copy's.
        if (group == m_pSourceGroup)
            CWVPRibbonBar::CreateGroupKeyboardTips(this, rcGroups, m_pGroup, TRUE);
        else
            CWVPRibbonBar::CreateGroupKeyboardTips(this, rcGroups, group, FALSE);
    }
}

void CWVPRibbonGroupPopupToolBar::OnKeyboardTip(CWVPCommandBarKeyboardTip* pTip)
{
    CWVPRibbonBar::OnControlKeyboardTip(this, pTip);
}
