/*
 * Replaces the standard frame of a hooked window with a themed one: it sizes the client area,
 * answers hit tests, paints border and caption, and shapes the window with a region. Install
 * starts the hook, and OnHookMessage steps aside unless the paint manager is an Office 2007 theme.
 * Size and style changes run through LayoutCaptionButtons and then UpdateFrameRegion, which share
 * the frame border and the last size with painting and hit testing. Caption buttons are controls
 * held in window coordinates. A ribbon that draws the caption takes over its height and buttons;
 * under desktop composition, painting is left to the system.
 */
#include "uilib/commandbars/FrameHook.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/ribbon/RibbonBar.h"
#include "uilib/foundation/CaptureLoop.h"
#include "uilib/foundation/WinThemeWrapper.h"
#include "uilib/themes/Office2007Theme.h"

#include <windowsx.h>
// Its SubclassWindow macro would hide CWnd::SubclassWindow from the sources built after this one.
#undef SubclassWindow

#include <algorithm>
#include <vector>

namespace
{
// SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE although size and position stay as they are,
// so a changed border takes effect at once.
const UINT kFrameChangedFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;
const DWORD kMdiChildStyle = WS_EX_MDICHILD;
// The caption border a composited frame keeps when it is not maximised.
const int kCompositionBorder = 4;
// How far along an edge the corner's diagonal sizing reaches.
const int kCornerGrip = 16;
// The gap between the caption's bottom and its buttons.
const int kButtonBottomGap = 3;
// The icon's left edge in the caption.
const int kIconLeft = 7;
#ifndef WM_DWMCOMPOSITIONCHANGED
const UINT WM_DWMCOMPOSITIONCHANGED = 0x031E;
#endif
// Painting requests of the caption and frame that visual styles send on some systems.
const UINT kDrawCaptionMessage = 0x00AE;
const UINT kDrawFrameMessage = 0x00AF;
#ifndef WM_NCMOUSELEAVE
const UINT WM_NCMOUSELEAVE = 0x02A2;
#endif

// The window's rectangle with its top-left corner at (0, 0).
CRect WindowBox(HWND hWnd)
{
    CRect rc;
    ::GetWindowRect(hWnd, &rc);
    return CRect(0, 0, rc.Width(), rc.Height());
}

// The client rectangle in window coordinates.
CRect ClientInWindow(HWND hWnd)
{
    // The left and top of the result are the widths of the left border and of the strip above the
    // client area. Both corners are mapped in one call, so Windows treats them as a rectangle and
    // keeps left and right in order in a mirrored window.
    CRect rcWindow, rcClient;
    ::GetWindowRect(hWnd, &rcWindow);
    ::GetClientRect(hWnd, &rcClient);
    ::MapWindowPoints(hWnd, nullptr, reinterpret_cast<POINT*>(&rcClient), 2);
    rcClient.OffsetRect(-rcWindow.left, -rcWindow.top);
    return rcClient;
}
} // namespace

// Holds a pressed caption button until the left button goes up.
class CWVPFrameHook::CButtonTrackLoop : public CWVPCaptureLoop
{
  public:
    CButtonTrackLoop(CWVPFrameHook* pHook, CWVPControl* pButton)
        : CWVPCaptureLoop(pHook->GetSafeHwnd()), m_pHook(pHook), m_pButton(pButton), m_bReleasedOver(FALSE)
    {
    }
    // Stays FALSE unless the button went up over the control, so a loop that ends in another way
    // counts as no click.
    BOOL ReleasedOver() const
    {
        return m_bReleasedOver;
    }

  protected:
    BOOL OnMessage(MSG& msg) override
    {
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP)
        {
            BOOL over = IsOver(msg.pt);
            if (msg.message == WM_LBUTTONUP)
            {
                m_bReleasedOver = over;
                Stop();
                return TRUE;
            }
            // The button is redrawn when the pointer crosses its edge, not for every move.
            // Dragging off shows it released, dragging back shows it pressed again.
            if (over != (m_pButton->GetPressed() != 0))
            {
                m_pButton->SetPressed(over);
                m_pButton->SetSelectedState(over);
                m_pHook->RedrawFrame();
            }
            return TRUE;
        }
        // Escape stops the loop with m_bReleasedOver still FALSE, so TrackButton posts no command.
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)
        {
            Stop();
            return TRUE;
        }
        return FALSE;
    }

  private:
    // Whether the screen point of the message is over the button.
    BOOL IsOver(POINT pt) const
    {
        // Button rectangles are relative to the window's corner: for a window at (100, 50), the
        // screen point (110, 60) is tested as (10, 10).
        CRect rcWindow;
        ::GetWindowRect(GetWindow(), &rcWindow);
        return m_pButton->GetRect().PtInRect(CPoint(pt.x - rcWindow.left, pt.y - rcWindow.top));
    }

    CWVPFrameHook* m_pHook;
    CWVPControl* m_pButton;
    BOOL m_bReleasedOver;
};

// The fallback paint manager serves while there is no command bar manager. The button collection
// is created here and released in the destructor.
CWVPFrameHook::CWVPFrameHook(CWVPPaintManager* pFallback)
    : m_hWnd(nullptr), m_pRibbonBar(nullptr), m_pCommandBars(nullptr), m_pPaintManager(pFallback), m_bActive(FALSE),
      m_nLastWidth(0), m_nLastHeight(0), m_bDelayRecalc(FALSE), m_pCaptionButtons(new CWVPControls),
      m_bInUpdateRegion(FALSE), m_hFrameRegion(nullptr), m_nFrameBorder(0), m_bComposition(FALSE),
      m_bTrackingLeave(FALSE)
{
}

CWVPFrameHook::~CWVPFrameHook()
{
    Uninstall();
    m_pCaptionButtons->InternalRelease();
}

// One hook object serves one window at a time, so an earlier window is let go first. An invalid
// handle leaves the object uninstalled.
void CWVPFrameHook::Install(HWND hWnd, CWVPCommandBarManager* pManager)
{
    Uninstall();
    if (!::IsWindow(hWnd))
        return;
    m_hWnd = hWnd;
    m_pCommandBars = pManager;
    m_bActive = ::GetActiveWindow() == hWnd;
    m_bComposition = CWVPWinThemeWrapper::IsCompositionEnabled();
    // The handle and the hook must be in place before the layout, because its SetWindowPos sends
    // the WM_NCCALCSIZE that this object has to answer.
    WVPHookManager()->SetHook(hWnd, this);
    RecalcFrameLayout();
}

void CWVPFrameHook::Uninstall()
{
    if (!m_hWnd)
        return;
    // The handle is copied because the member is cleared before the window gets its standard frame
    // back. The null member also makes a second call return at once.
    HWND hWnd = m_hWnd;
    WVPHookManager()->RemoveHook(hWnd, this);
    m_hWnd = nullptr;
    m_pCaptionButtons->RemoveAll();
    KeepFrameRegion(nullptr);
    if (::IsWindow(hWnd))
    {
        ::SetWindowRgn(hWnd, nullptr, TRUE);
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, kFrameChangedFlags);
    }
}

// Gives 0 without a window, so style tests then read every bit as unset.
DWORD CWVPFrameHook::GetStyle(BOOL bExtended) const
{
    if (!m_hWnd)
        return 0;
    return DWORD(::GetWindowLongW(m_hWnd, bExtended ? GWL_EXSTYLE : GWL_STYLE));
}

CWVPPaintManager* CWVPFrameHook::GetPaintManager() const
{
    return m_pCommandBars ? m_pCommandBars->GetPaintManager() : m_pPaintManager;
}

// Null for any other kind of paint manager, which is how the themed frame is switched off:
// OnHookMessage then leaves every message to the window.
CWVPOffice2007Theme* CWVPFrameHook::GetFrameTheme() const
{
    return dynamic_cast<CWVPOffice2007Theme*>(GetPaintManager());
}

BOOL CWVPFrameHook::IsMDIChildMaximized() const
{
    return (GetStyle() & WS_MAXIMIZE) && (GetStyle(TRUE) & kMdiChildStyle);
}

BOOL CWVPFrameHook::IsCaptionVisible() const
{
    // A ribbon bar that draws the caption registers itself here; the frame draws it again while
    // the ribbon is hidden, auto-hidden or docked elsewhere than at the top.
    const HWND hRibbon = m_pRibbonBar ? m_pRibbonBar->GetSafeHwnd() : nullptr;
    if (!hRibbon || !(::GetWindowLongW(hRibbon, GWL_STYLE) & WS_VISIBLE) || !m_pRibbonBar->IsRibbonVisible() ||
        m_pRibbonBar->GetPosition() != wvpBarTop)
        return TRUE;
    // Reached when the ribbon draws the caption. The frame still shows its own for a minimised
    // child window, and both bits are needed: WS_CHILD alone gives FALSE.
    return (GetStyle() & (WS_CHILD | WS_MINIMIZE)) == (WS_CHILD | WS_MINIMIZE);
}

void CWVPFrameHook::SetRibbonBar(CWVPRibbonBar* pBar)
{
    if (m_pRibbonBar == pBar)
        return;
    // Caption height, buttons and client area depend on who draws the caption, so a new bar, or
    // null, lays the whole frame out again.
    m_pRibbonBar = pBar;
    RecalcFrameLayout();
}

// The height includes m_nFrameBorder, so that member must be current before the call. A theme
// caption of 30 with a border of 8 gives 38.
int CWVPFrameHook::GetCaptionHeight() const
{
    if (m_pRibbonBar && !IsCaptionVisible())
        return m_pRibbonBar->GetCaptionHeight() + m_nFrameBorder;
    CWVPOffice2007Theme* pTheme = GetFrameTheme();
    int caption = pTheme ? pTheme->m_nFrameCaptionHeight : ::GetSystemMetrics(SM_CYCAPTION);
    return caption + m_nFrameBorder;
}

// TRUE when the theme draws the status bar as part of the frame and the bar is shown; otherwise
// *pHeight is left untouched. The bar's own style bit is read, so it counts even while the frame
// itself is hidden. pHeight may be null.
BOOL CWVPFrameHook::GetStatusBarHeight(int* pHeight) const
{
    CWVPOffice2007Theme* pTheme = GetFrameTheme();
    if (!pTheme || !pTheme->m_bFrameStatusBar || !m_hWnd || !pTheme->m_bThemedStatusBar)
        return FALSE;
    HWND hStatus = ::GetDlgItem(m_hWnd, kStatusBarId);
    if (!hStatus || !(::GetWindowLongW(hStatus, GWL_STYLE) & WS_VISIBLE))
        return FALSE;
    if (pHeight)
    {
        CRect rc;
        ::GetWindowRect(hStatus, &rc);
        *pHeight = rc.Height();
    }
    return TRUE;
}

void CWVPFrameHook::UpdateFrameRegion(int cx, int cy, BOOL bForce)
{
    // SetWindowRgn sends WM_WINDOWPOSCHANGED, which comes back here through the hook; the flag
    // stops that recursion.
    if (m_bInUpdateRegion || !m_hWnd)
        return;
    if (cx == m_nLastWidth && cy == m_nLastHeight && !bForce)
        return;
    m_bInUpdateRegion = TRUE;
    // The rectangle grows by the borders that the styles call for, so its negative left is the
    // border width: a left of -8 gives 8.
    CRect rc(0, 0, cx, cy);
    ::AdjustWindowRectEx(&rc, GetStyle(), FALSE, GetStyle(TRUE));
    m_nFrameBorder = -rc.left;
    if (m_bComposition)
    {
        if (!(GetStyle() & WS_MAXIMIZE))
            m_nFrameBorder = kCompositionBorder;
        CWVPWinThemeWrapper wrapper;
        // When the ribbon draws the caption in the client area, glass is extended over that
        // height. Otherwise the margins are set back to 0.
        wrapper.DwmExtendFrameIntoClientArea(m_hWnd, 0, IsCaptionVisible() ? 0 : GetCaptionHeight(), 0, 0);
    }
    else
    {
        HRGN hRegion = nullptr;
        if (IsMDIChildMaximized())
            hRegion = nullptr;
        else if (GetStyle() & WS_MAXIMIZE)
        {
            // A maximised window reaches past the screen edges by its border, and the region cuts
            // that part off. With a border of 8 and no client edge, a window of 1936 by 1056 keeps
            // (8, 8) to (1928, 1048).
            int d = m_nFrameBorder - ((GetStyle(TRUE) & WS_EX_CLIENTEDGE) ? 2 : 0);
            hRegion = ::CreateRectRgn(d, d, cx - d, cy - d);
        }
        else if (CWVPOffice2007Theme* pTheme = GetFrameTheme())
            hRegion = pTheme->CalcFrameRegion(this, CSize(cx, cy));
        // The copy is taken first, because the system owns the region's handle once SetWindowRgn
        // has accepted it.
        KeepFrameRegion(hRegion);
        ::SetWindowRgn(m_hWnd, hRegion, TRUE);
    }
    m_nLastWidth = cx;
    m_nLastHeight = cy;
    m_bInUpdateRegion = FALSE;
}

// Keeps a private copy for RestoreFrameRegion to compare with, and frees the previous one. The
// caller still owns the region passed in; null means that the window should have none.
void CWVPFrameHook::KeepFrameRegion(HRGN hRegion)
{
    if (m_hFrameRegion)
        ::DeleteObject(m_hFrameRegion);
    m_hFrameRegion = nullptr;
    if (hRegion)
    {
        // CombineRgn needs an existing region as its target, hence the empty one.
        m_hFrameRegion = ::CreateRectRgn(0, 0, 0, 0);
        ::CombineRgn(m_hFrameRegion, hRegion, nullptr, RGN_COPY);
    }
}

// Puts the frame's region back when the window's current one no longer matches the kept copy. It
// does nothing under composition, where this object sets no region.
void CWVPFrameHook::RestoreFrameRegion()
{
    if (m_bInUpdateRegion || !m_hWnd || m_bComposition)
        return;
    HRGN hCurrent = ::CreateRectRgn(0, 0, 0, 0);
    // GetWindowRgn answers ERROR for a window without a region. That is the expected state when no
    // copy is kept, so it counts as unchanged.
    const BOOL hasRegion = ::GetWindowRgn(m_hWnd, hCurrent) != ERROR;
    const BOOL kept = m_hFrameRegion ? hasRegion && ::EqualRgn(hCurrent, m_hFrameRegion) : !hasRegion;
    ::DeleteObject(hCurrent);
    if (kept)
        return;
    HRGN hRegion = nullptr;
    if (m_hFrameRegion)
    {
        hRegion = ::CreateRectRgn(0, 0, 0, 0);
        ::CombineRgn(hRegion, m_hFrameRegion, nullptr, RGN_COPY);
    }
    // Set for the same reason as in UpdateFrameRegion: the call below sends position messages that
    // would lead back here.
    m_bInUpdateRegion = TRUE;
    ::SetWindowRgn(m_hWnd, hRegion, TRUE); // the window owns the region now
    m_bInUpdateRegion = FALSE;
}

void CWVPFrameHook::RefreshFrameRegion()
{
    if (!m_hWnd)
        return;
    CRect rc = WindowBox(m_hWnd);
    // Forced, because the shape can change while the size stays the same.
    UpdateFrameRegion(rc.Width(), rc.Height(), TRUE);
}

void CWVPFrameHook::DelayRecalcLayout()
{
    // Several requests before the posted message arrives end in one layout: RecalcFrameLayout
    // clears the flag, and later messages find nothing to do.
    m_bDelayRecalc = TRUE;
    if (m_hWnd)
        ::PostMessageW(m_hWnd, kIdleUpdateMessage, 0, 0);
}

void CWVPFrameHook::RecalcFrameLayout()
{
    // A zero size makes the next UpdateFrameRegion see a change, even when the window keeps its
    // dimensions.
    m_nLastWidth = m_nLastHeight = 0;
    m_bDelayRecalc = FALSE;
    if (!m_hWnd)
        return;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, kFrameChangedFlags);
    // An MFC frame window arranges its bars and view through RecalcLayout. Any other window gets a
    // WM_SIZE with its present client size, so that its own handler lays it out.
    CWnd* pWnd = CWnd::FromHandlePermanent(m_hWnd);
    if (pWnd && pWnd->IsFrameWnd())
        static_cast<CFrameWnd*>(pWnd)->RecalcLayout(FALSE);
    else
    {
        CRect rc;
        ::GetClientRect(m_hWnd, &rc);
        ::SendMessageW(m_hWnd, WM_SIZE, 0, MAKELPARAM(rc.Width(), rc.Height()));
    }
    if (m_pRibbonBar)
        m_pRibbonBar->Redraw();
}

// Rebuilds the buttons and tells whether their number, order or rectangles changed. Hot and
// pressed states are carried over by id, so a button that turns from SC_MAXIMIZE into SC_RESTORE
// starts in its plain state.
BOOL CWVPFrameHook::LayoutCaptionButtons()
{
    struct State
    {
        int id;
        CRect rc;
        int selected;
        BOOL pressed;
    };
    // The states are copied as values, since RemoveAll empties the collection they come from.
    std::vector<State> before;
    for (int i = 0; i < m_pCaptionButtons->GetCount(); ++i)
    {
        CWVPControl* pButton = m_pCaptionButtons->GetAt(i);
        before.push_back({pButton->GetID(), pButton->GetRect(), pButton->GetSelected(), pButton->GetPressed()});
    }
    m_pCaptionButtons->RemoveAll();
    BuildCaptionButtons();
    BOOL moved = m_pCaptionButtons->GetCount() != int(before.size());
    for (int i = 0; i < m_pCaptionButtons->GetCount(); ++i)
    {
        CWVPControl* pButton = m_pCaptionButtons->GetAt(i);
        for (const State& state : before)
            if (state.id == pButton->GetID())
            {
                pButton->SetSelectedState(state.selected);
                pButton->SetPressed(state.pressed);
            }
        // The index test comes before before[i] is read, because the new list can be longer than
        // the old one.
        moved =
            moved || i >= int(before.size()) || before[i].id != pButton->GetID() || before[i].rc != pButton->GetRect();
    }
    return moved;
}

// Fills a collection that the caller has emptied. It adds nothing without a system menu, for tool
// windows, or while the ribbon draws the caption, so hit tests then find no button.
void CWVPFrameHook::BuildCaptionButtons()
{
    DWORD style = GetStyle();
    if (!m_hWnd || !(style & WS_SYSMENU) || (GetStyle(TRUE) & WS_EX_TOOLWINDOW) || !IsCaptionVisible())
        return;
    CRect rcWindow = WindowBox(m_hWnd);
    int border = ClientInWindow(m_hWnd).left - rcWindow.left;
    int top = m_nFrameBorder;
    // With a caption of 30 and a border of 8, GetCaptionHeight gives 38 and the buttons are 38 - 3
    // - 8 = 27 high; their width is 27 + 13 = 40.
    int height = GetCaptionHeight() - kButtonBottomGap - top;
    if (height <= 0)
        return;
    int width = height + height / 2;
    int right = rcWindow.right - border;
    // Either box style shows both buttons, and the one whose style is missing is disabled, as in a
    // standard caption.
    const BOOL minMax = (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0;
    struct Button
    {
        UINT id;
        BOOL shown;
        BOOL enabled;
    } buttons[] = {
        {SC_CLOSE, TRUE, TRUE},
        {UINT((style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE), minMax, (style & WS_MAXIMIZEBOX) != 0},
        {UINT((style & WS_MINIMIZE) ? SC_RESTORE : SC_MINIMIZE), minMax, (style & WS_MINIMIZEBOX) != 0},
    };
    for (const Button& b : buttons)
    {
        if (!b.shown)
            continue;
        CWVPControl* pButton = m_pCaptionButtons->AddByType(wvpControlButton, int(b.id));
        pButton->SetRect(CRect(right - width, top, right, top + height));
        pButton->SetEnabled(b.enabled);
        // Buttons are placed from right to left in the array's order. With a right end of 792 and
        // a width of 40, close takes 752 to 792 and maximise 712 to 752.
        right -= width;
    }
}

// Disabled buttons are found too; TrackButton is the one that refuses to press them.
CWVPControl* CWVPFrameHook::HitTestCaptionButton(CPoint ptWindow) const
{
    for (int i = 0; i < m_pCaptionButtons->GetCount(); ++i)
    {
        CWVPControl* pButton = m_pCaptionButtons->GetAt(i);
        if (pButton->IsVisible() && pButton->GetRect().PtInRect(ptWindow))
            return pButton;
    }
    return nullptr;
}

// Takes a point in window coordinates. The order matters: buttons lie inside the caption strip, so
// they are tested before the sizing edges and the caption could claim the point.
LRESULT CWVPFrameHook::HitTest(CPoint pt) const
{
    CRect rcWindow = WindowBox(m_hWnd);
    if (!rcWindow.PtInRect(pt))
        return HTNOWHERE;
    if (CWVPControl* pButton = HitTestCaptionButton(pt))
    {
        switch (pButton->GetID())
        {
        case SC_CLOSE:
            return HTCLOSE;
        case SC_MINIMIZE:
            return HTMINBUTTON;
        case SC_MAXIMIZE:
            return HTMAXBUTTON;
        default:
            // SC_RESTORE can stand in for either button, and the window's state tells which one it
            // replaced.
            return (GetStyle() & WS_MINIMIZE) ? HTMINBUTTON : HTMAXBUTTON;
        }
    }
    CRect rcClient = ClientInWindow(m_hWnd);
    if (rcClient.PtInRect(pt))
        return HTCLIENT;
    DWORD style = GetStyle();
    int border = rcClient.left;
    // Edges size the window only when it has a thick frame and is neither maximised nor minimised.
    if ((style & WS_THICKFRAME) && !(style & (WS_MAXIMIZE | WS_MINIMIZE)) && border > 0)
    {
        // Corners reach further along an edge than the border is wide. With a border of 8, the
        // point (3, 10) is on the left edge and within 16 of the top, so it gives row 0, column 0
        // and HTTOPLEFT; (3, 300) in a window 600 high gives HTLEFT.
        int grip = std::max(kCornerGrip, border);
        BOOL left = pt.x < border, right = pt.x >= rcWindow.right - border;
        BOOL top = pt.y < border, bottom = pt.y >= rcWindow.bottom - border;
        BOOL nearLeft = pt.x < grip, nearRight = pt.x >= rcWindow.right - grip;
        BOOL nearTop = pt.y < grip, nearBottom = pt.y >= rcWindow.bottom - grip;
        // On an edge, the corner's reach along it decides the other direction.
        int row = top ? 0 : bottom ? 2 : (left || right) ? (nearTop ? 0 : nearBottom ? 2 : 1) : 1;
        int column = left ? 0 : right ? 2 : (top || bottom) ? (nearLeft ? 0 : nearRight ? 2 : 1) : 1;
        static const LRESULT kEdgeCodes[3][3] = {
            {HTTOPLEFT, HTTOP, HTTOPRIGHT}, {HTLEFT, HTNOWHERE, HTRIGHT}, {HTBOTTOMLEFT, HTBOTTOM, HTBOTTOMRIGHT}};
        // Row 1 with column 1 means that the point is on no edge, so the caption test below
        // decides.
        if (row != 1 || column != 1)
            return kEdgeCodes[row][column];
    }
    if (pt.y < rcClient.top && pt.x >= border && pt.x < rcWindow.right - border)
    {
        int iconSize = ::GetSystemMetrics(SM_CXSMICON);
        if ((style & WS_SYSMENU) && pt.x >= kIconLeft && pt.x < kIconLeft + iconSize)
            return HTSYSMENU;
        return HTCAPTION;
    }
    // What remains is border that does not size, such as that of a window without WS_THICKFRAME.
    return HTBORDER;
}

void CWVPFrameHook::RedrawFrame()
{
    CWVPOffice2007Theme* pTheme = GetFrameTheme();
    if (!m_hWnd || !pTheme || m_bComposition || !::IsWindowVisible(m_hWnd))
        return;
    HDC hDC = ::GetWindowDC(m_hWnd);
    if (!hDC)
        return;
    {
        CDC dc;
        dc.Attach(hDC);
        CRect rcClient = ClientInWindow(m_hWnd);
        // The window DC covers the client area as well, so that area is clipped out to keep the
        // frame from painting over it.
        dc.ExcludeClipRect(rcClient);
        pTheme->DrawFrame(&dc, this);
        // Detached before the CDC goes out of scope, because its destructor would delete a handle
        // that has to go back through ReleaseDC.
        dc.Detach();
    }
    ::ReleaseDC(m_hWnd, hDC);
}

// Lets the window process a text or icon change without showing the standard caption. The default
// handling paints that caption directly, but not for a window without WS_VISIBLE, so the bit is
// taken away during the call and the themed frame is drawn afterwards.
LRESULT CWVPFrameHook::CallHiddenAndRedraw(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // The saved procedure is called directly, so that its work is done before the redraw.
    CWVPHookManager::CHookSink* pSink = WVPHookManager()->Lookup(m_hWnd);
    if (!pSink)
        return 0;
    DWORD style = GetStyle();
    if (style & WS_VISIBLE)
        ::SetWindowLongW(m_hWnd, GWL_STYLE, LONG(style & ~WS_VISIBLE));
    if (pSink->IsUnicode())
        result = ::CallWindowProcW(pSink->GetSavedWndProc(), m_hWnd, nMessage, wParam, lParam);
    else
        result = ::CallWindowProcA(pSink->GetSavedWndProc(), m_hWnd, nMessage, wParam, lParam);
    // The style is read again instead of restoring the old value, so that changes made during the
    // call survive.
    if (style & WS_VISIBLE)
        ::SetWindowLongW(m_hWnd, GWL_STYLE, LONG(GetStyle() | WS_VISIBLE));
    RedrawFrame();
    return result;
}

void CWVPFrameHook::OnCalcSize(BOOL bCalcValidRects, LPARAM lParam)
{
    // With wParam set, lParam points to NCCALCSIZE_PARAMS, whose first rectangle is the proposed
    // window; otherwise it points to a plain RECT. Either is turned into the client rectangle in
    // place.
    RECT* pRect =
        bCalcValidRects ? reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc : reinterpret_cast<RECT*>(lParam);
    CRect rcAdjust(0, 0, 0, 0);
    ::AdjustWindowRectEx(&rcAdjust, GetStyle(), FALSE, GetStyle(TRUE));
    // Must be set before GetCaptionHeight is asked below. Under composition the sides keep the
    // full width while the caption adds the smaller border: with sides of 8 and a caption of 30,
    // the top moves by 34.
    m_nFrameBorder = -rcAdjust.left;
    int side = -rcAdjust.left;
    int bottom = rcAdjust.bottom;
    if (m_bComposition && !(GetStyle() & WS_MAXIMIZE))
        m_nFrameBorder = kCompositionBorder;
    pRect->left += side;
    pRect->right -= side;
    pRect->bottom -= bottom;
    // A ribbon that draws the caption takes it into its own window: the frame keeps its top border
    // (nothing while composition draws the frame).
    if (IsCaptionVisible())
        pRect->top += GetCaptionHeight();
    else if (!m_bComposition)
        pRect->top += m_nFrameBorder;
    // A window smaller than its borders gets an empty client area rather than an inverted
    // rectangle.
    if (pRect->bottom < pRect->top)
        pRect->bottom = pRect->top;
    if (pRect->right < pRect->left)
        pRect->right = pRect->left;
}

// At most the given button ends up hot; null clears them all.
void CWVPFrameHook::SetHotButton(CWVPControl* pButton)
{
    BOOL changed = FALSE;
    for (int i = 0; i < m_pCaptionButtons->GetCount(); ++i)
    {
        CWVPControl* pEach = m_pCaptionButtons->GetAt(i);
        int selected = pEach == pButton ? 1 : 0;
        if (pEach->GetSelected() != selected)
        {
            pEach->SetSelectedState(selected);
            changed = TRUE;
        }
    }
    if (pButton && !m_bTrackingLeave)
    {
        // Windows sends one WM_NCMOUSELEAVE per request. The flag avoids asking again on every
        // move, and that message clears it.
        TRACKMOUSEEVENT tme = {sizeof tme, TME_LEAVE | TME_NONCLIENT, m_hWnd, 0};
        m_bTrackingLeave = ::TrackMouseEvent(&tme);
    }
    if (changed)
        RedrawFrame();
}

void CWVPFrameHook::TrackButton(CWVPControl* pButton)
{
    if (!pButton->GetEnabled())
        return;
    const int id = pButton->GetID();
    pButton->SetPressed(TRUE);
    pButton->SetSelectedState(TRUE);
    RedrawFrame();
    CButtonTrackLoop loop(this, pButton);
    // Runs until the press ends; other messages may be handled meanwhile, so the frame is checked
    // again afterwards.
    loop.Run();
    // The loop may have ended because the frame went away.
    if (!m_hWnd || !::IsWindow(m_hWnd))
        return;
    BOOL released = loop.ReleasedOver();
    pButton->SetPressed(FALSE);
    SetHotButton(released ? pButton : nullptr);
    RedrawFrame();
    // Posted rather than sent, so a close command runs after this method and the hook call around
    // it have returned.
    if (released)
        ::PostMessageW(m_hWnd, WM_SYSCOMMAND, WPARAM(id), 0);
}

void CWVPFrameHook::OnHookMessageAnswered(HWND hWnd, UINT nMessage, WPARAM, LPARAM, LRESULT)
{
    if (hWnd != m_hWnd || !GetFrameTheme() || (nMessage != WM_WINDOWPOSCHANGED && nMessage != WM_STYLECHANGED))
        return;
    CRect rc = WindowBox(hWnd);
    // At an unchanged size an unforced UpdateFrameRegion would return at once, so this case checks
    // whether the region was replaced and puts it back.
    if (rc.Width() == m_nLastWidth && rc.Height() == m_nLastHeight)
        RestoreFrameRegion();
    else
        UpdateFrameRegion(rc.Width(), rc.Height(), FALSE);
}

int CWVPFrameHook::OnHookMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT& lResult)
{
    if (hWnd != m_hWnd || !GetFrameTheme())
        return HookNotHandled;
    // A minimised window keeps the system's size calculation, painting and hit testing.
    const BOOL minimised = (GetStyle() & WS_MINIMIZE) != 0;
    switch (nMessage)
    {
    case WM_NCCALCSIZE:
        if (minimised)
            return HookNotHandled;
        OnCalcSize(wParam != 0, lParam);
        lResult = 0;
        return HookHandled;
    case WM_NCPAINT:
        if (m_bComposition || minimised)
            return HookNotHandled;
        RedrawFrame();
        lResult = 0;
        return HookHandled;
    case WM_NCACTIVATE:
        // Recorded even when the system goes on to draw the frame itself.
        m_bActive = wParam != 0;
        if (m_pRibbonBar && !IsCaptionVisible())
            m_pRibbonBar->Redraw();
        if (m_bComposition || minimised)
            return HookNotHandled;
        RedrawFrame();
        // TRUE lets a deactivation go ahead; FALSE would prevent it.
        lResult = TRUE;
        return HookHandled;
    case WM_SETTEXT:
    case WM_SETICON:
        if (m_bComposition || minimised)
            return HookNotHandled;
        lResult = CallHiddenAndRedraw(nMessage, wParam, lParam);
        // A ribbon that draws the caption lays its title out again (the menu bar's own refresh
        // only runs in MDI frames).
        if (nMessage == WM_SETTEXT && m_pRibbonBar && !IsCaptionVisible())
        {
            m_pRibbonBar->RefreshMDIButtons();
            m_pRibbonBar->OnControlsChanged();
        }
        return HookHandled;
    case WM_NCHITTEST: {
        if (minimised)
            return HookNotHandled;
        if (m_bComposition)
        {
            CWVPWinThemeWrapper wrapper;
            // Under composition the system draws the caption buttons, so it gets the first chance
            // to claim the point.
            if (wrapper.DwmDefWindowProc(hWnd, nMessage, wParam, lParam, &lResult) == S_OK)
                return HookHandled;
        }
        CRect rcWindow;
        ::GetWindowRect(hWnd, &rcWindow);
        // The signed macros matter on a monitor left of or above the primary one, where screen
        // coordinates are negative.
        lResult = HitTest(CPoint(GET_X_LPARAM(lParam) - rcWindow.left, GET_Y_LPARAM(lParam) - rcWindow.top));
        return HookHandled;
    }
    case WM_NCMOUSEMOVE: {
        CRect rcWindow;
        ::GetWindowRect(hWnd, &rcWindow);
        SetHotButton(
            HitTestCaptionButton(CPoint(GET_X_LPARAM(lParam) - rcWindow.left, GET_Y_LPARAM(lParam) - rcWindow.top)));
        return HookNotHandled;
    }
    case WM_NCMOUSELEAVE:
        m_bTrackingLeave = FALSE;
        SetHotButton(nullptr);
        return HookNotHandled;
    case WM_NCLBUTTONDOWN:
    // A double click on a button counts as another press, so the system does not also treat it as
    // a double click on the caption.
    case WM_NCLBUTTONDBLCLK: {
        CRect rcWindow;
        ::GetWindowRect(hWnd, &rcWindow);
        CWVPControl* pButton =
            HitTestCaptionButton(CPoint(GET_X_LPARAM(lParam) - rcWindow.left, GET_Y_LPARAM(lParam) - rcWindow.top));
        if (!pButton)
            return HookNotHandled;
        TrackButton(pButton);
        lResult = 0;
        return HookHandled;
    }
    case kDrawCaptionMessage:
    case kDrawFrameMessage:
        if (m_bComposition)
            return HookNotHandled;
        // Answered here, since passing the request on would let the standard caption or frame be
        // painted over the themed one.
        lResult = 0;
        return HookHandled;
    case WM_WINDOWPOSCHANGED:
    case WM_STYLECHANGED: {
        // The buttons first: a new region repaints the frame, which then shows them in place; with
        // the region kept, buttons that moved are painted here.
        const BOOL moved = LayoutCaptionButtons();
        // Read before UpdateFrameRegion overwrites them. If they are still equal afterwards, the
        // size did not change and no new region repainted the frame.
        const int lastWidth = m_nLastWidth, lastHeight = m_nLastHeight;
        CRect rc = WindowBox(hWnd);
        UpdateFrameRegion(rc.Width(), rc.Height(), nMessage == WM_STYLECHANGED);
        const BOOL regionKept = nMessage != WM_STYLECHANGED && lastWidth == m_nLastWidth && lastHeight == m_nLastHeight;
        if (moved && regionKept)
            RedrawFrame();
        return HookNotHandled;
    }
    case WM_DWMCOMPOSITIONCHANGED:
        // Border width, glass and region all depend on this state, so the whole frame is laid out
        // again.
        m_bComposition = CWVPWinThemeWrapper::IsCompositionEnabled();
        RecalcFrameLayout();
        return HookNotHandled;
    case kIdleUpdateMessage:
        // The message can arrive after another layout has already served the request; the cleared
        // flag then skips it.
        if (m_bDelayRecalc)
            RecalcFrameLayout();
        return HookNotHandled;
    case WM_DESTROY:
        m_pCaptionButtons->RemoveAll();
        return HookNotHandled;
    default:
        return HookNotHandled;
    }
}
