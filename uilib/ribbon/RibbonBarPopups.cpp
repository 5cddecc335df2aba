// The ribbon's side of group scrolling and keyboard navigation: its scroll step, the group under
// a point, showing a control scrolled out of view, and the arrow keys among the groups.
#include "uilib/ribbon/RibbonBar.h"

#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Control.h"
#include "uilib/ribbon/RibbonGroup.h"
#include "uilib/ribbon/RibbonGroups.h"
#include "uilib/ribbon/RibbonTab.h"

#include <algorithm>

void CWVPRibbonBar::ScrollGroups(BOOL toStart)
{
    CWVPRibbonTab* tab = GetSelectedTab();
    if (!tab)
        return;
    ClosePopupsIfAny();
    HideKeyboardTips();
    const int offset = tab->GetGroups()->GetScrollPos();
    // Scrolling back stops at 0 when less than one step is left. The far end is not limited here;
    // RequestScroll gets the full step.
    RequestScroll(toStart ? std::max(0, offset - WVP_RIBBON_SCROLL_STEP) : offset + WVP_RIBBON_SCROLL_STEP);
}

CWVPRibbonGroup* CWVPRibbonBar::HitTestGroup(CPoint pt) const
{
    CWVPRibbonTab* tab = GetSelectedTab();
    if (!tab || !IsGroupsVisible() || !m_rcGroups.PtInRect(pt))
        return nullptr;
    // The scroll buttons lie over the groups, so a point on a visible one belongs to no group.
    for (CWVPControl* button : {m_pScrollLeft, m_pScrollRight})
        if (button->IsVisible() && button->GetRect().PtInRect(pt))
            return nullptr;
    return tab->GetGroups()->HitTest(pt);
}

void CWVPRibbonBar::EnsureVisible(CWVPControl* pControl)
{
    CWVPRibbonGroup* group = pControl ? pControl->GetRibbonGroup() : nullptr;
    if (!group)
        return;
    CWVPRibbonTab* owner = group->GetParentTab();
    // The owning tab has to be selected before the control's rectangle is read, as the scroll
    // below works on the selected tab's groups.
    if (owner && owner != GetSelectedTab())
        SelectTab(owner);
    CWVPRibbonTab* tab = GetSelectedTab();
    if (tab && (m_pScrollLeft->IsVisible() || m_pScrollRight->IsVisible()))
        EnsureControlVisible(tab->GetGroups(), pControl->GetRect());
}

BOOL CWVPRibbonBar::ProcessSpecialKey(int code)
{
    // The groups get the key first; the menu bar sees it only if they did not use it.
    return ProcessGroupsKey(code) || CWVPMenuBar::ProcessSpecialKey(code);
}
