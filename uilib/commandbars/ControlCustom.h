#pragma once
// A command-bar control that hosts a child window of the program (a slider, a date picker, any
// dialog control): it reserves room for the window in the bar's layout, parents the window to the
// bar, keeps it inside its rectangle less a border margin, shows and hides it with the control and
// passes mouse moves over the window on to the bar. Without a window it behaves as a plain button.
#include "uilib/commandbars/ControlButton.h"
#include "uilib/commandbars/HookManager.h"

#include <windowsx.h>

// Vertical options: what a vertically docked bar does with the control.
enum WVPCustomControlVerticalOption
{
    wvpVerticalHide = 0,       // the whole control disappears
    wvpVerticalShow = 1,       // the control and its window stay
    wvpVerticalButtonOnly = 2, // the control stays as a button, its window hides
};

// Hide flag of a control hidden in vertical layouts.
const DWORD WVP_HIDE_VERTICAL = 0x04;

class CWVPControlCustom : public CWVPControlButton, public CWVPHookManagerHookAble
{
    DECLARE_SERIAL(CWVPControlCustom)

  public:
    CWVPControlCustom();
    ~CWVPControlCustom() override;

    // Hosts the window (null detaches); the control follows its mouse moves and its destruction.
    void SetControl(HWND hwnd);
    HWND GetControl() const
    {
        return m_hwndControl;
    }
    void SetBorders(const CRect& borders)
    {
        m_rcBorders = borders;
    }
    CRect GetBorders() const
    {
        return m_rcBorders;
    }
    void SetSize(CSize size)
    {
        m_szControl = size;
    }
    CSize GetControlSize() const
    {
        return m_szControl;
    }
    void SetVerticalPositionOption(int option)
    {
        m_nVerticalOptions = option;
    }
    int GetVerticalPositionOption() const
    {
        return m_nVerticalOptions;
    }
    void SetControlId(int id)
    {
        m_nControlId = id;
    }
    int GetControlId() const
    {
        return m_nControlId;
    }
    // Finds the hosted window by its dialog id: among the children of the manager's site, then of
    // each of the manager's bars in order.
    HWND FindControlWindow(int id) const;
    // Shows the window when the control shows on a bar window, hides it otherwise.
    void UpdateWindowVisibility();

    void SetEnabled(int enabled) override;
    void SetRect(CRect rc) override;
    void SetHideFlags(DWORD flags) override;
    // A control whose window the program destroyed takes no room and does not show.
    BOOL IsVisible(DWORD mask = 0) const override;
    CSize GetSize(CDC* pDC) override;
    void Draw(CDC* pDC) override;
    void OnCalcDynamicSize(DWORD mode) override;
    void DoPropExchange(CWVPPropExchange* pPX) override;
    void Copy(CWVPControl* pSource, BOOL recursive = FALSE) override;
    void OnClick(BOOL keyboard = FALSE, CPoint pt = CPoint(0, 0)) override;
    void OnRemoved() override;
    void OnActionChanged(int property) override;
    CWVPControl* Clone(BOOL recursive = FALSE) override;

    int OnHookMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT& lResult) override;

  protected:
    BOOL HasLiveWindow() const;
    BOOL IsWindowShownOnBar() const;

    HWND m_hwndControl;
    CRect m_rcBorders;
    BOOL m_bWindowShown;
    CSize m_szControl;
    int m_nVerticalOptions;
    int m_nControlId;
    // Set when the program destroyed the hosted window while the control held it.
    BOOL m_bControlDestroyed;
};
