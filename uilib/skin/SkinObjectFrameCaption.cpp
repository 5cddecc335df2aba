// The caption buttons of the frame object: built from the window styles, drawn in their states,
// hit and tracked while pressed.
#include "uilib/skin/SkinObjectFrame.h"

#include "uilib/foundation/CaptureLoop.h"
#include "uilib/skin/SkinDCGuards.h"
#include "uilib/skin/SkinManager.h"

namespace
{

// Caption-button parts of class WINDOW.
const int kPartMinButton = 15;
const int kPartMaxButton = 17;
const int kPartCloseButton = 18;
const int kPartSmallCloseButton = 19;
const int kPartRestoreButton = 21;
const int kPartHelpButton = 23;
const int kButtonStateNormal = 1;
const int kButtonStateHot = 2;
const int kButtonStatePressed = 3;
const int kButtonStateDisabled = 4;
// Added to any of the four states while the window is inactive, so the inactive states run from 5
// to 8: a disabled button there is drawn as 4 + 4 = 8.
const int kButtonStatesInactiveOffset = 4;
// The screen edge still hits the buttons of a maximized window.
const int kMaximizedButtonSlack = 2;

} // namespace

void CWVPSkinObjectFrame::CCaptionButton::Draw(HDC hDC, BOOL bActive)
{
    CCaptionButton* pressed = m_pFrame->GetPressedButton();
    // While one button is held down, no other button lights up. The pressed look needs both
    // pointers on this button, which is why the tracking loop sets and clears them together.
    bool hot = m_pFrame->GetHotButton() == this && (pressed == this || !pressed);
    bool down = hot && pressed == this;
    int state = !m_bEnabled ? kButtonStateDisabled
                : down      ? kButtonStatePressed
                : hot       ? kButtonStateHot
                            : kButtonStateNormal;
    if (!bActive)
        state += kButtonStatesInactiveOffset;
    if (CWVPSkinManagerClass* window = m_pFrame->GetSkinManager()->GetSkinClass(L"WINDOW"))
        window->DrawThemeBackground(hDC, m_nPart, state, &m_rcButton);
}

void CWVPSkinObjectFrame::UpdateButtons()
{
    DWORD style = DWORD(::GetWindowLongW(m_hWnd, GWL_STYLE));
    DWORD exStyle = DWORD(::GetWindowLongW(m_hWnd, GWL_EXSTYLE));
    // Both members start as DWORD(-1), so the first call gets past this test and builds the list.
    if (style == m_dwStyle && exStyle == m_dwExStyle)
        return;
    m_dwStyle = style;
    m_dwExStyle = exStyle;
    // Both pointers refer to objects owned by m_arrButtons, so they must be cleared before the
    // list destroys them.
    m_pButtonHot = m_pButtonPressed = nullptr;
    m_arrButtons.clear();
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together. A window with only a border
    // would pass a plain non-zero test.
    if ((style & WS_CAPTION) != WS_CAPTION)
        return;
    bool tool = (exStyle & WS_EX_TOOLWINDOW) != 0;
    bool sysMenu = (style & WS_SYSMENU) != 0;
    // Either style brings both buttons; the one whose own style is missing is added disabled. With
    // WS_MINIMIZEBOX alone, the maximize button is shown but cannot be hit.
    bool minMax = sysMenu && !tool && (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    bool maximized = (style & WS_MAXIMIZE) != 0;
    bool minimized = (style & WS_MINIMIZE) != 0;
    auto add = [this](UINT hit, int part, UINT command, bool enabled) {
        m_arrButtons.push_back(std::make_unique<CCaptionButton>(this, hit, part, command, enabled));
    };
    // Close goes in first, and the other buttons also need WS_SYSMENU, so index 0 is the close
    // button whenever the list is not empty. HitTestButton relies on this order.
    if (sysMenu)
    {
        bool enabled = true;
        if (!tool)
        {
            HMENU menu = ::GetSystemMenu(m_hWnd, FALSE);
            UINT state = menu ? ::GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) : 0;
            // GetMenuState answers -1 for a missing item. That value has every bit set and would
            // read as grayed, so it is tested first. A missing menu gives 0, which also counts as
            // enabled.
            enabled = state == UINT(-1) || !(state & (MF_GRAYED | MF_DISABLED));
        }
        add(HTCLOSE, tool ? kPartSmallCloseButton : kPartCloseButton, SC_CLOSE, enabled);
    }
    if (minMax)
    {
        bool maxBox = (style & WS_MAXIMIZEBOX) != 0, minBox = (style & WS_MINIMIZEBOX) != 0;
        // The hit code stays HTMAXBUTTON for a maximized window; only the picture and the command
        // turn into restore.
        if (maximized)
            add(HTMAXBUTTON, kPartRestoreButton, SC_RESTORE, maxBox);
        else
            add(HTMAXBUTTON, kPartMaxButton, SC_MAXIMIZE, maxBox);
        if (minimized)
            add(HTMINBUTTON, kPartRestoreButton, SC_RESTORE, minBox);
        else
            add(HTMINBUTTON, kPartMinButton, SC_MINIMIZE, minBox);
    }
    if ((exStyle & WS_EX_CONTEXTHELP) && sysMenu && !tool)
        add(HTHELP, kPartHelpButton, SC_CONTEXTHELP, true);
}

CWVPSkinObjectFrame::CCaptionButton* CWVPSkinObjectFrame::HitTestButton(POINT ptWindow)
{
    DWORD style = DWORD(::GetWindowLongW(m_hWnd, GWL_STYLE));
    // Maximized child windows get no slack, since they do not fill the screen.
    bool maximized = (style & WS_MAXIMIZE) && !(style & WS_CHILD);
    for (size_t i = 0; i < m_arrButtons.size(); ++i)
    {
        CCaptionButton* button = m_arrButtons[i].get();
        RECT rc = button->m_rcButton;
        if (maximized)
        {
            rc.top -= kMaximizedButtonSlack;
            // Only the first button is widened to the right. With its right edge at 100 it
            // normally hits up to x = 99, and here up to 101.
            if (i == 0)
                rc.right += kMaximizedButtonSlack;
        }
        if (button->m_bEnabled && ::PtInRect(&rc, ptWindow))
            return button;
    }
    return nullptr;
}

// Runs a modal loop from the press to the release. m_pButtonHot must already name the button under
// the pointer, because its command is read at the end.
void CWVPSkinObjectFrame::TrackCaptionButton()
{
    CCaptionButton* button = m_pButtonHot;
    ::SetCapture(m_hWnd);
    m_pButtonPressed = button;
    RedrawFrame();
    // The press: a release ends it (a click when it came over the pressed button), moves show the
    // button pressed only while the pointer is over it.
    class CButtonLoop : public CWVPCaptureLoop
    {
      public:
        CButtonLoop(CWVPSkinObjectFrame* frame, CCaptionButton* button)
            : CWVPCaptureLoop(frame->m_hWnd), m_pFrame(frame), m_pButton(button)
        {
        }
        // Stays false when the loop ends without a button release, so no command is sent then.
        bool m_bClicked = false;

      protected:
        BOOL OnMessage(MSG& msg) override
        {
            switch (msg.message)
            {
            case WM_LBUTTONUP:
                // The moves clear m_pButtonPressed when the pointer leaves the button, so this
                // comparison tells whether the release came over it.
                m_bClicked = m_pFrame->m_pButtonPressed == m_pButton;
                Stop();
                return TRUE;
            case WM_NCMOUSELEAVE:
                return TRUE;
            case WM_MOUSEMOVE: {
                // The caption lies above the client area, so captured moves report negative
                // coordinates there. LOWORD turns -10 into 65526, and the cast to short brings -10
                // back.
                POINT pt = {short(LOWORD(msg.lParam)), short(HIWORD(msg.lParam))};
                ::ClientToScreen(m_pFrame->m_hWnd, &pt);
                // Another button under the pointer counts as none, so sliding from one button to
                // the next never presses the second.
                CCaptionButton* under =
                    m_pFrame->HitTestButton(m_pFrame->ToWindowPoint(pt)) == m_pButton ? m_pButton : nullptr;
                if (under != m_pFrame->m_pButtonPressed)
                {
                    m_pFrame->m_pButtonPressed = under;
                    m_pFrame->m_pButtonHot = under ? m_pButton : nullptr;
                    m_pFrame->RedrawFrame();
                }
                return TRUE;
            }
            default:
                return FALSE;
            }
        }

      private:
        CWVPSkinObjectFrame* m_pFrame;
        CCaptionButton* m_pButton;
    };
    CButtonLoop loop(this, button);
    loop.Run();
    const bool clicked = loop.m_bClicked;
    m_pButtonHot = m_pButtonPressed = nullptr;
    // The capture may have passed to another window during the loop, and then it is not ours to
    // release.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    RedrawFrame();
    // Sent last, with the button states reset and the capture given up, because the command can
    // start a modal loop of its own or close the window.
    if (clicked)
        ::SendMessageW(m_hWnd, WM_SYSCOMMAND, button->m_nCommand, 0);
}
