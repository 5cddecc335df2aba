#pragma once
// An item of a tool bar's customize popup (the chevron's "customize" entry): a check item that
// shows or hides one of the bar's buttons, or the item that resets the bar (asking first).
#include "uilib/commandbars/ControlButton.h"

class CWVPToolBar;

// The command id of the customize popup's items.
const int WVP_ID_CUSTOMIZEITEM = 9123;

class CWVPControlCustomizeItem : public CWVPControlButton
{
    DECLARE_DYNCREATE(CWVPControlCustomizeItem)

  public:
    // The items for the bar: one per button of the bar, checked while it shows, then the reset item.
    static void AFX_CDECL AddItems(CWVPToolBar* pBar, CWVPCommandBar* pPopup);
    // The item resets the bar rather than standing for one of its buttons.
    BOOL IsResetItem() const
    {
        return m_nButton < 0;
    }
    int GetButtonIndex() const
    {
        return m_nButton;
    }
    void OnExecute() override;

  private:
    CWVPToolBar* m_pBar = nullptr;
    int m_nButton = -1;
};
