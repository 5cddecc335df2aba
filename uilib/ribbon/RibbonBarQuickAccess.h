#pragma once
// The ribbon's quick access controls that only the ribbon makes: the more button, which replaces
// the customize button while commands overflow and opens the overflowing ones, and the items of
// the customize menu, one per offered command, that add or remove that command.
#include "uilib/commandbars/ControlPopup.h"
#include "uilib/ribbon/RibbonBar.h"

class CWVPRibbonQuickAccessControls;

class CWVPRibbonBar::CControlQuickAccessMorePopup : public CWVPControlPopup
{
  public:
    CControlQuickAccessMorePopup();

    BOOL OnSetPopup(BOOL open) override;
    CSize GetSize(CDC* pDC) override;
    void Draw(CDC* pDC) override;
};

class CWVPRibbonBar::CControlQuickAccessCommand : public CWVPControlButton
{
  public:
    // The item for an offered command; `pOnBar` is the quick access control standing for it
    // (null when the command is not on the bar). Neither is owned.
    CControlQuickAccessCommand(CWVPRibbonQuickAccessControls* pQuickAccess, CWVPControl* pOffered, CWVPControl* pOnBar);

    void OnExecute() override;
    CWVPControl* GetOffered() const
    {
        return m_pOffered;
    }
    CWVPControl* GetOnBar() const
    {
        return m_pOnBar;
    }

  private:
    CWVPRibbonQuickAccessControls* m_pQuickAccess;
    CWVPControl* m_pOffered;
    CWVPControl* m_pOnBar;
};
