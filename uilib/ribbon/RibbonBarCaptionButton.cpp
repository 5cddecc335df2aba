/*
 * Runs and draws the band's caption buttons. The button's id selects both the command posted and
 * the picture drawn, and the frame hook is looked up through the parent ribbon at each use, so no
 * pointer to it can go stale.
 */
#include "uilib/ribbon/RibbonBarCaptionButton.h"

#include "uilib/commandbars/FrameHook.h"
#include "uilib/themes/Office2007Theme.h"

CWVPRibbonBar::CControlCaptionButton::CControlCaptionButton()
{
    SetTemporary(TRUE);
    SetFlags(kFlags);
}

CWVPFrameHook* CWVPRibbonBar::CControlCaptionButton::GetFrameHook() const
{
    const CWVPRibbonBar* pRibbon = DYNAMIC_DOWNCAST(CWVPRibbonBar, GetParent());
    return pRibbon ? pRibbon->GetFrameHook() : nullptr;
}

void CWVPRibbonBar::CControlCaptionButton::OnExecute()
{
    m_nPressed = 0;
    CWVPCommandBar* pBar = GetParent();
    CFrameWnd* pFrame = pBar ? pBar->GetSiteFrame() : nullptr;
    CWVPFrameHook* pHook = GetFrameHook();
    HWND hFrame = pFrame ? pFrame->GetSafeHwnd() : pHook ? pHook->GetSafeHwnd() : nullptr;
    // Posted rather than sent, so that this method has returned before the frame acts; a close may
    // destroy the button. With neither a site frame nor a hook window the click does nothing.
    if (hFrame)
        ::PostMessageW(hFrame, WM_SYSCOMMAND, WPARAM(GetID()), 0);
}

void CWVPRibbonBar::CControlCaptionButton::Draw(CDC* pDC)
{
    CWVPFrameHook* pHook = GetFrameHook();
    // A disabled button is passed to the theme as inactive even in an active frame.
    const BOOL active = GetEnabled() && pHook && pHook->IsActive();
    if (CWVPOffice2007Theme* pTheme = dynamic_cast<CWVPOffice2007Theme*>(GetPaintManager()))
    {
        pTheme->DrawFrameCaptionButton(pDC, GetRect(), GetID(), GetSelected(), GetPressed(), active);
        return;
    }
    // Other themes: the system's caption button.
    UINT state = GetID() == SC_CLOSE      ? DFCS_CAPTIONCLOSE
                 : GetID() == SC_MINIMIZE ? DFCS_CAPTIONMIN
                 : GetID() == SC_MAXIMIZE ? DFCS_CAPTIONMAX
                                          : DFCS_CAPTIONRESTORE;
    if (GetPressed() && GetSelected())
        state |= DFCS_PUSHED;
    if (!GetEnabled())
        state |= DFCS_INACTIVE;
    CRect rc = GetRect();
    rc.DeflateRect(1, 1);
    ::DrawFrameControl(pDC->GetSafeHdc(), &rc, DFC_CAPTION, state);
}
