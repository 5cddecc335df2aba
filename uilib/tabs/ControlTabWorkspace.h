// CWVPControlTabWorkspace: the MDI tab workspace hosted as a command-bar control, so that the
// document tabs can sit in a tool bar. The control is the strip of one group of a tab client window
// (its workspace part): it measures, lays out and draws the strip in its own rectangle and hands clicks and moves to
// it. The tab client window's m_pControlWorkspace points to it while it is hosted.
#pragma once

#include "uilib/commandbars/ControlButton.h"
#include "uilib/tabs/TabClientWnd.h"

class CWVPControlTabWorkspace : public CWVPControlButton, public CWVPTabClientWnd::CWorkspace
{
    DECLARE_SERIAL(CWVPControlTabWorkspace)

  public:
    CWVPControlTabWorkspace();

    // The control.
    void SetRect(CRect rc) override;
    CSize GetSize(CDC* pDC) override;
    void Draw(CDC* pDC) override;
    void OnClick(BOOL keyboard = FALSE, CPoint pt = CPoint(0, 0)) override;
    void OnMouseMove(CPoint pt) override;
    void OnRemoved() override;
    INT_PTR OnToolHitTest(CPoint pt, TOOLINFO* pTI) override;
    CWVPControl* Clone(BOOL recursive = FALSE) override;

    // The strip.
    CWVPTabPaintManager* GetPaintManager() const override;
    void RedrawControl(LPCRECT rect, BOOL animate) override;
    int GetPosition() const override;
    CWnd* GetHostWindow() const override;
    void RequestLayout() override;

  protected:
    BOOL m_bDirtyLayout;
};
