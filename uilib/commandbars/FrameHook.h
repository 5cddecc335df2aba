#pragma once
// Themes the non-client area of one frame window with the Office 2007 paint manager: the borders,
// caption, caption buttons and the window region are the theme's; the frame keeps its own
// behaviour otherwise.
//
// How it works. Install hooks the frame through the command bars' hook manager (so it survives
// the skin framework subclassing the same frame) and recalculates the frame; Uninstall gives the
// classic frame back. The hook answers these messages of the frame before its own procedure:
// - WM_NCCALCSIZE: the client area is the window less the side and bottom borders (the border
//   width of AdjustWindowRectEx) and the caption (GetCaptionHeight); a minimised frame is left
//   to the system.
// - WM_NCPAINT, and WM_SETTEXT / WM_SETICON (which would paint the system caption): the theme's
//   DrawFrame into the window DC, the client area clipped out.
// - WM_NCACTIVATE: the active flag follows wParam and the frame repaints; the system caption is
//   never drawn.
// - WM_NCHITTEST: caption buttons (HTCLOSE, HTMAXBUTTON, HTMINBUTTON), the icon (HTSYSMENU),
//   sizing edges and corners of a WS_THICKFRAME frame that is not maximised, the caption, else
//   the client or the border.
// - Caption-button tracking: WM_NCMOUSEMOVE makes the button under the pointer hot (selected)
//   and asks for WM_NCMOUSELEAVE, which clears it; WM_NCLBUTTONDOWN on a button presses it and
//   runs a capture loop that shows it pressed while the pointer is over it; releasing it there
//   posts WM_SYSCOMMAND with the button's command id to the frame.
// - WM_WINDOWPOSCHANGED and WM_STYLECHANGED: the caption buttons are laid out again (keeping the
//   hot and pressed state of each command), then the region follows the size (UpdateFrameRegion);
//   setting a region repaints the frame with the buttons in place, and buttons that moved while
//   the region stayed are painted at once. Once the frame's own procedure has answered them, the
//   region is set again if something under the hook replaced it: the skin framework, subclassing
//   the same frame before or after the hook, shapes a skinned frame from its default procedure.
// - WM_IDLEUPDATECMDUI: a delayed relayout (DelayRecalcLayout) runs.
// - Composition: CWVPWinThemeWrapper::IsCompositionEnabled is read at Install and on
//   WM_DWMCOMPOSITIONCHANGED. While composition draws the frame the hook paints nothing, asks
//   DwmDefWindowProc first in hit testing and only extends the frame into the client area.
// The frame should have no system menu bar of its own (its menus are command bars).
//
// A ribbon bar can take the caption over (CWVPRibbonBar::SetFrameHook, which calls SetRibbonBar):
// while the ribbon is shown, not auto-hidden and docked at the top (IsCaptionVisible FALSE), the
// non-client caption shrinks to the top border, the hook builds no caption buttons of its own, and
// the ribbon draws the caption band at its own top; activation changes redraw the ribbon.
#include "platform/mfc/Mfc.h"
#include "uilib/commandbars/HookManager.h"

class CWVPCommandBarManager;
class CWVPControls;
class CWVPControl;
class CWVPPaintManager;
class CWVPOffice2007Theme;
class CWVPRibbonBar;

class CWVPFrameHook : public CWVPHookManagerHookAble
{
  public:
    // The id of the frame's status bar among its children.
    static const UINT kStatusBarId = 0xE801;
    // Sent by the framework to run idle command updates; the hook also runs its delayed relayout.
    static const UINT kIdleUpdateMessage = 0x363;

    // pFallback paints when the frame has no command-bar manager; not owned.
    explicit CWVPFrameHook(CWVPPaintManager* pFallback = nullptr);
    ~CWVPFrameHook() override;
    CWVPFrameHook(const CWVPFrameHook&) = delete;
    CWVPFrameHook& operator=(const CWVPFrameHook&) = delete;

    // Hooks the frame and recalculates its non-client area. pManager may be null.
    void Install(HWND hWnd, CWVPCommandBarManager* pManager);
    // Unhooks the frame and gives it the system's frame again.
    void Uninstall();

    HWND GetSafeHwnd() const
    {
        return m_hWnd;
    }
    DWORD GetStyle(BOOL bExtended = FALSE) const;
    CWVPPaintManager* GetPaintManager() const;
    // The paint manager when it is an Office 2007 (or ribbon) theme, else null.
    CWVPOffice2007Theme* GetFrameTheme() const;
    BOOL IsMDIChildMaximized() const;
    BOOL IsCaptionVisible() const;
    int GetCaptionHeight() const;
    BOOL GetStatusBarHeight(int* pHeight = nullptr) const;
    void UpdateFrameRegion(int cx, int cy, BOOL bForce);
    void RefreshFrameRegion();
    void DelayRecalcLayout();
    void RecalcFrameLayout();

    BOOL IsActive() const
    {
        return m_bActive;
    }
    BOOL IsComposition() const
    {
        return m_bComposition;
    }
    int GetFrameBorder() const
    {
        return m_nFrameBorder;
    }
    CWVPControls* GetCaptionButtons() const
    {
        return m_pCaptionButtons;
    }
    CWVPRibbonBar* GetRibbonBar() const
    {
        return m_pRibbonBar;
    }
    // The ribbon bar that draws the frame's caption (null: the hook draws it) and a relayout of
    // the frame for it.
    void SetRibbonBar(CWVPRibbonBar* pBar);

    // Lays the caption buttons out for the frame's style and size (window coordinates): close,
    // maximise or restore, minimise or restore, from the right. A button that keeps its command
    // keeps its hot and pressed state. TRUE when a button appeared, went or moved.
    BOOL LayoutCaptionButtons();
    // The caption button at the point in window coordinates, or null.
    CWVPControl* HitTestCaptionButton(CPoint ptWindow) const;
    // The hit-test code of a point in window coordinates.
    LRESULT HitTest(CPoint ptWindow) const;
    // Paints the whole non-client area now.
    void RedrawFrame();

    int OnHookMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT& lResult) override;
    void OnHookMessageAnswered(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam, LRESULT lResult) override;

  protected:
    class CButtonTrackLoop;
    // Calls the frame's procedure under the hook with WS_VISIBLE taken away, so that the system
    // paints no caption, then paints the frame.
    LRESULT CallHiddenAndRedraw(UINT nMessage, WPARAM wParam, LPARAM lParam);
    void OnCalcSize(BOOL bCalcValidRects, LPARAM lParam);
    void SetHotButton(CWVPControl* pButton);
    void TrackButton(CWVPControl* pButton);
    // Adds the caption buttons that the frame's style asks for, in their places.
    void BuildCaptionButtons();
    // Keeps a copy of the region given to the window (null for none).
    void KeepFrameRegion(HRGN hRegion);
    // Gives the window the kept region again when another one replaced it.
    void RestoreFrameRegion();

    HWND m_hWnd;
    CWVPRibbonBar* m_pRibbonBar; // set by a ribbon bar that draws the caption itself; not owned
    CWVPCommandBarManager* m_pCommandBars;
    CWVPPaintManager* m_pPaintManager;
    BOOL m_bActive;
    int m_nLastWidth;
    int m_nLastHeight;
    BOOL m_bDelayRecalc;
    CWVPControls* m_pCaptionButtons;
    BOOL m_bInUpdateRegion;
    HRGN m_hFrameRegion; // a copy of the region the hook gave the window, null for none
    int m_nFrameBorder;
    BOOL m_bComposition;
    BOOL m_bTrackingLeave;
};
