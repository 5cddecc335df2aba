#pragma once
// CWVPRibbonBar::CControlCaptionButton: a close, restore, maximise or minimise button that the
// ribbon shows in its caption band while it draws the frame's caption. Its id is the system
// command, which a click posts to the frame as WM_SYSCOMMAND; it is drawn as the frame's own
// caption buttons are.
#include "uilib/commandbars/ControlButton.h"
#include "uilib/ribbon/RibbonBar.h"

class CWVPRibbonBar::CControlCaptionButton : public CWVPControlButton
{
  public:
    // The control flags of a caption button: skipped by keyboard focus, updated by the ribbon
    // only, never moved.
    static const DWORD kFlags = WVP_CONTROLFLAG_SKIPFOCUS | WVP_CONTROLFLAG_MANUALUPDATE | WVP_CONTROLFLAG_NOMOVABLE;

    CControlCaptionButton();

    void OnExecute() override;
    void Draw(CDC* pDC) override;

  private:
    // The ribbon's frame hook as it is now (the ribbon may replace it while the button stays).
    CWVPFrameHook* GetFrameHook() const;
};
