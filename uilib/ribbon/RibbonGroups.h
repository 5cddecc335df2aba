#pragma once
// CWVPRibbonGroups: the groups of one ribbon tab, in order. It holds one reference on each group,
// lays them out side by side and shrinks them until they fit the ribbon (RibbonGroupsLayout.cpp).
#include "platform/mfc/Mfc.h"

#include <vector>

class CWVPPropExchange;
class CWVPRibbonBar;
class CWVPRibbonGroup;
class CWVPRibbonTab;

// Pixels between two groups.
const int WVP_RIBBON_GROUP_GAP = 7;

class CWVPRibbonGroups : public CCmdTarget
{
    DECLARE_SERIAL(CWVPRibbonGroups)

  public:
    CWVPRibbonGroups();
    ~CWVPRibbonGroups() override;

    virtual void DoPropExchange(CWVPPropExchange* pPX);

    // Inserts the group (the collection takes over the caller's reference) and adds its
    // companion controls to the tab's bar.
    CWVPRibbonGroup* InsertAt(int index, CWVPRibbonGroup* pGroup);
    // Creates a group with the caption and id and appends it.
    CWVPRibbonGroup* Add(LPCWSTR caption, int id = -1);
    void Remove(int index);
    void RemoveAll();
    void Copy(CWVPRibbonGroups* pOther);
    void RefreshIndexes();
    // Numbers the groups from the given index to the end; those before it keep their numbers.
    void RenumberFrom(int first);
    CWVPRibbonGroup* HitTest(CPoint pt) const;
    CWVPRibbonBar* GetRibbonBar() const;
    CWVPRibbonTab* GetParentTab() const
    {
        return m_pParentTab;
    }
    void SetParentTab(CWVPRibbonTab* pTab)
    {
        m_pParentTab = pTab;
    }
    int GetCount() const
    {
        return int(m_arrGroups.size());
    }
    CWVPRibbonGroup* GetAt(int index) const
    {
        return index >= 0 && index < GetCount() ? m_arrGroups[index] : nullptr;
    }
    int GetScrollPos() const
    {
        return m_nGroupsScrollPos;
    }

    // Layout of the groups in a width (the margins' left and top are the origin).
    void CalcLayout(CDC* pDC, int width, int unused, CRect rcMargins);
    void ReduceToFit(CDC* pDC, std::vector<int>& widths, int available);
    static int GetTotalWidth(const std::vector<int>& widths);

  protected:
    // Closes the popups of the ribbon's manager before groups go away under them.
    void ClosePopups() const;

    std::vector<CWVPRibbonGroup*> m_arrGroups;
    CWVPRibbonTab* m_pParentTab;
    int m_nGroupsScrollPos;
};
