#pragma once
// CWVPRibbonQuickAccessControls: the commands of the ribbon's quick access bar, in display order.
// The same control objects are also members of the ribbon's own control collection (one extra
// reference each), where the ribbon lays them out and draws them; adding or removing a command
// here adds or removes it there too. Its original controls are the commands the customize menu
// offers.
#include "uilib/commandbars/Controls.h"

class CWVPRibbonBar;

class CWVPRibbonQuickAccessControls : public CWVPControls
{
  public:
    // A collection linked to the ribbon, or (null) a detached one that loads saved commands
    // without touching any ribbon until they are moved over.
    explicit CWVPRibbonQuickAccessControls(CWVPRibbonBar* pRibbon = nullptr);

    void Remove(CWVPControl* pControl) override;
    void OnControlAdded(CWVPControl* pControl) override;
    void OnControlRemoved(CWVPControl* pControl) override;
    void RefreshIndexes() override;

    // The position of the control in the collection, -1 when it is not there.
    int Find(const CWVPControl* pControl) const;
    CWVPRibbonBar* GetRibbon() const
    {
        return m_pRibbon;
    }
    // Moves every control of the detached collection to the end of this one (the detached one is
    // left empty).
    void TakeOver(CWVPRibbonQuickAccessControls* pDetached);

  private:
    CWVPRibbonBar* m_pRibbon;
};
