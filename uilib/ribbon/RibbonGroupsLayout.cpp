// How the groups of one ribbon tab share the ribbon's width: each group is measured, the groups
// shrink step by step (the last group first, every group one level before any goes further) until
// they fit, one gallery widens when there is room, and what still does not fit scrolls.
#include "uilib/ribbon/RibbonGroups.h"

#include "uilib/ribbon/RibbonBar.h"
#include "uilib/ribbon/RibbonGroup.h"
#include "uilib/ribbon/RibbonScrollableBar.h"
#include "uilib/ribbon/RibbonTab.h"

#include <algorithm>

namespace
{
const int kReduceLevels = 4;
} // namespace

int CWVPRibbonGroups::GetTotalWidth(const std::vector<int>& widths)
{
    int total = 0;
    int last = -1;
    for (int i = 0; i < int(widths.size()); ++i)
        if (widths[i] != 0)
            last = i;
    for (int i = 0; i < int(widths.size()); ++i)
    {
        total += widths[i];
        if (widths[i] != 0 && i != last)
            total += WVP_RIBBON_GROUP_GAP;
    }
    return total;
}

void CWVPRibbonGroups::ReduceToFit(CDC* pDC, std::vector<int>& widths, int available)
{
    int total = GetTotalWidth(widths);
    if (total == available)
        return;
    if (total > available)
    {
        for (int level = 0; level < kReduceLevels; ++level)
        {
            for (int i = GetCount() - 1; i >= 0; --i)
            {
                CWVPRibbonGroup* group = m_arrGroups[i];
                if (!group->IsVisible() || !group->ReduceSize(level, total - available))
                    continue;
                const int width = group->CalcWidth(pDC);
                total += width - widths[i];
                widths[i] = width;
                if (total <= available)
                    return;
                level = -1; // restart at level 0 with the last group
                break;
            }
        }
        return;
    }
    for (int i = GetCount() - 1; i >= 0; --i)
    {
        CWVPRibbonGroup* group = m_arrGroups[i];
        if (group->IsVisible() && group->ExpandSize(available - total))
        {
            widths[i] = group->CalcWidth(pDC);
            return;
        }
    }
}

void CWVPRibbonGroups::CalcLayout(CDC* pDC, int width, int, CRect rcMargins)
{
    // The bar that shows the groups (the ribbon or a popup of it) scrolls them.
    CWVPRibbonScrollableBar* scrollable = GetRibbonScrollableBar(m_pParentTab ? m_pParentTab->GetParentBar() : nullptr);
    if (m_arrGroups.empty())
    {
        if (scrollable)
            scrollable->ShowScrollButtons(FALSE, FALSE);
        return;
    }
    for (CWVPRibbonGroup* group : m_arrGroups)
        if (group->IsVisible())
            group->BeginLayout(pDC);
    std::vector<int> widths(m_arrGroups.size(), 0);
    for (int i = 0; i < GetCount(); ++i)
        if (m_arrGroups[i]->IsVisible())
            widths[i] = m_arrGroups[i]->CalcWidth(pDC);

    const int available = width - rcMargins.left - rcMargins.right;
    ReduceToFit(pDC, widths, available);

    int total = -WVP_RIBBON_GROUP_GAP;
    for (int i = 0; i < GetCount(); ++i)
        if (m_arrGroups[i]->IsVisible())
            total += widths[i] + WVP_RIBBON_GROUP_GAP;

    int offset = 0;
    if (total > available && scrollable)
        offset = std::max(0, std::min(scrollable->GetGroupsScrollPos(), total - available));
    m_nGroupsScrollPos = offset;
    if (scrollable)
        scrollable->ShowScrollButtons(offset > 0, total - offset - available > 0);

    int x = rcMargins.left - offset;
    for (int i = 0; i < GetCount(); ++i)
    {
        CWVPRibbonGroup* group = m_arrGroups[i];
        if (!group->IsVisible())
            continue;
        group->ArrangeControls(widths[i], CRect(x, rcMargins.top, x, rcMargins.top));
        x += widths[i] + WVP_RIBBON_GROUP_GAP;
    }
    for (CWVPRibbonGroup* group : m_arrGroups)
        if (group->IsVisible())
            group->EndLayout();
}
