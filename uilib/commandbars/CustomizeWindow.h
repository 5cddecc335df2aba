#pragma once
// The window a program shows while its bars are customized: during a customize drag it holds the
// mouse capture, and a right click on a control in customize mode shows its context menu. The
// program sets the popup bar of that menu; the manager's drop source knows the window while it is
// open (CWVPCustomizeDropSource::SetCustomizeWindow).
#include "platform/mfc/Mfc.h"

class CWVPCommandBar;
class CWVPCommandBarManager;

// Sent to the customize window when the manager's customize selection changes.
const UINT WVP_WM_CUSTOMIZESELCHANGED = 10327;

class CWVPCustomizeWindow : public CWnd
{
  public:
    CWVPCustomizeWindow() = default;
    ~CWVPCustomizeWindow() override;

    // The popup bar of the controls' context menu (one reference is held), or null for none.
    CWVPCommandBar* GetContextMenu() const
    {
        return m_pContextMenu;
    }
    void SetContextMenu(CWVPCommandBar* pPopup);
    void SetCommandBars(CWVPCommandBarManager* manager)
    {
        m_pCommandBars = manager;
    }
    // Tracks the context menu at the screen point for the manager's site window.
    virtual void ShowCustomizeContextMenu(CPoint ptScreen);

  private:
    CWVPCommandBar* m_pContextMenu = nullptr;
    CWVPCommandBarManager* m_pCommandBars = nullptr;
};
