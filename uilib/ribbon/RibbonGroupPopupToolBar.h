#pragma once
// CWVPRibbonGroupPopupToolBar: the popup of a ribbon group folded to a single button. It shows a
// copy of the group (its own controls) laid out at full size.
#include "uilib/ribbon/RibbonPopupToolBar.h"

class CWVPRibbonGroup;

class CWVPRibbonGroupPopupToolBar : public CWVPRibbonPopupToolBar
{
    DECLARE_SERIAL(CWVPRibbonGroupPopupToolBar)

  public:
    // Without a group (as the factory makes it for copies) the popup stays empty.
    explicit CWVPRibbonGroupPopupToolBar(CWVPRibbonGroup* pGroup = nullptr);
    ~CWVPRibbonGroupPopupToolBar() override;

    // The copy the popup shows, and the ribbon's group it was opened for.
    CWVPRibbonGroup* GetGroup() const
    {
        return m_pGroup;
    }
    CWVPRibbonGroup* GetSourceGroup() const
    {
        return m_pSourceGroup;
    }

    // The popup shows one group and never scrolls.
    void ScrollGroups(BOOL) override
    {
    }
    CRect GetGroupsRect() const override;
    CWVPRibbonGroup* HitTestGroup(CPoint pt) const override;

    CSize CalcDynamicLayout(int length, DWORD mode) override;
    // The tips of the copied group, and hidden ones for the other groups of its tab so that their
    // keys stay taken; chosen as on the ribbon's groups.
    void CreateKeyboardTips() override;
    void OnKeyboardTip(CWVPCommandBarKeyboardTip* pTip) override;
    void DrawCommandBar(CDC* pDC, CRect rcClip) override;

  protected:
    CWVPRibbonGroup* m_pGroup;
    CWVPRibbonGroup* m_pSourceGroup;
};
