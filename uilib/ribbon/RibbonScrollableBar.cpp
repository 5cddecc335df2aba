/*
 * Scrolls ribbon groups sideways with a button at either end, keeps track of the highlighted group
 * and moves the selection between controls by their screen positions. CreateScrollButtons has to
 * run first, since it stores the owner bar and the two buttons that the other methods work on. A
 * scroll changes the requested position and then calls the owner bar's OnControlsChanged, while
 * ShowScrollButtons sets which buttons are seen. Pressing a button runs a nested message loop that
 * calls ScrollGroups on timer ticks until the mouse button goes up. The two free functions at the
 * end find the scrollable part or the ribbon from a plain command bar pointer.
 */
#include "uilib/ribbon/RibbonScrollableBar.h"

#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/MouseManager.h"
#include "uilib/ribbon/RibbonBar.h"
#include "uilib/ribbon/RibbonControlTab.h"
#include "uilib/ribbon/RibbonGroup.h"
#include "uilib/ribbon/RibbonGroupOption.h"
#include "uilib/ribbon/RibbonGroups.h"
#include "uilib/ribbon/RibbonPopupToolBar.h"
#include "uilib/ribbon/RibbonTab.h"
#include "uilib/foundation/CaptureLoop.h"
#include "uilib/themes/RibbonTheme.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// The scroll buttons take no keyboard focus and cannot be moved in customize mode.
const DWORD kScrollButtonFlags = WVP_CONTROLFLAG_SKIPFOCUS | WVP_CONTROLFLAG_NOMOVABLE;
// The first repeat of a held button comes after 4/5 of the double-click time, the next ones
// every tenth of it.
const UINT kScrollFirstRepeatNumerator = 4;
const UINT kScrollFirstRepeatDenominator = 5;
const UINT kRepeatDenominator = 10;
// An option button is reached through its group's caption, narrowed on both sides.
const int kOptionCaptionInset = 4;

// Pulls the thread's messages while a scroll button is held: each tick of the bar's timer
// scrolls once more, the button going up (or away) ends it.
class CScrollRepeatLoop : public CWVPCaptureLoop
{
  public:
    // The loop keeps plain pointers and takes no references; OnClick holds references to the bar
    // and the button for as long as the loop runs.
    CScrollRepeatLoop(CWVPCommandBar* pBar, CWVPRibbonScrollableBar* pScrollable, CWVPControl* pButton, BOOL toStart)
        : CWVPCaptureLoop(pBar->GetSafeHwnd()), m_pBar(pBar), m_pScrollable(pScrollable), m_pButton(pButton),
          m_bToStart(toStart), m_bFirstTick(TRUE)
    {
    }

  protected:
    BOOL OnMessage(MSG& msg) override
    {
        // Window and timer id are both compared, so another timer of the same bar falls through to
        // FALSE.
        if (msg.message == WM_TIMER && msg.hwnd == GetWindow() && msg.wParam == WVP_TIMER_RIBBONSCROLL)
        {
            m_pScrollable->ScrollGroups(m_bToStart);
            if (m_bFirstTick)
            {
                // Setting a timer with the same window and id replaces the running one, so only
                // the period changes. With a double-click time of 500 ms the first tick comes
                // after 400 ms and the later ones every 50 ms.
                m_bFirstTick = FALSE;
                ::SetTimer(GetWindow(), WVP_TIMER_RIBBONSCROLL, ::GetDoubleClickTime() / kRepeatDenominator, nullptr);
            }
            return TRUE;
        }
        if (msg.message == WM_LBUTTONUP)
        {
            Stop();
            return TRUE;
        }
        return FALSE;
    }
    BOOL KeepRunning() override
    {
        // A scroll step may hide the button when nothing is left on its side, and a dispatched
        // message may destroy the bar's window; either one ends the loop without a button-up.
        return m_pButton->IsVisible() && ::IsWindow(m_pBar->GetSafeHwnd());
    }

  private:
    CWVPCommandBar* m_pBar;
    CWVPRibbonScrollableBar* m_pScrollable;
    CWVPControl* m_pButton;
    BOOL m_bToStart;
    BOOL m_bFirstTick;
};

BOOL IsHorizontalCode(int code)
{
    return code == wvpKeyHorzPrev || code == wvpKeyHorzNext;
}

// Whether two rectangles share rows (for left and right) or columns (for up and down), by the
// leading edges as the navigation measures them.
BOOL Overlap(const CRect& c, const CRect& n, BOOL vertical)
{
    // The end of a range is exclusive: 10..30 and 29..50 overlap, while 10..30 and 30..50 do not,
    // because 30 < 30 and 11 >= 30 both fail. The +1 lets a start that lies one pixel before the
    // other one still count.
    const int cStart = vertical ? c.top : c.left, cEnd = vertical ? c.bottom : c.right;
    const int nStart = vertical ? n.top : n.left, nEnd = vertical ? n.bottom : n.right;
    return (nStart + 1 >= cStart && nStart < cEnd) || (cStart + 1 >= nStart && cStart < nEnd);
}

// How far a rectangle's centre lies from the reference line across the direction of travel.
int Distance(const CRect& rc, int reference, BOOL horizontalCode)
{
    return std::abs((horizontalCode ? rc.CenterPoint().y : rc.CenterPoint().x) - reference);
}
} // namespace

// ---- Scroll buttons ----

CWVPRibbonScrollableBar::CControlGroupsScroll::CControlGroupsScroll(BOOL toStart) : m_bToStart(toStart)
{
    // The skip-focus flag also makes OnNavigateKey pass over these buttons when it looks for a
    // target.
    m_dwFlags = kScrollButtonFlags;
}

void CWVPRibbonScrollableBar::CControlGroupsScroll::Draw(CDC* pDC)
{
    if (CWVPRibbonBar* ribbon = GetRibbonOfScrollableBar(m_pParent))
        ribbon->DrawGroupsScrollButton(pDC, this, m_bToStart);
}

// Returns only after the mouse button is released, the scroll button is hidden or the window is
// gone, because the repeat loop runs inside the call.
void CWVPRibbonScrollableBar::CControlGroupsScroll::OnClick(BOOL keyboard, CPoint)
{
    CWVPCommandBar* bar = m_pParent;
    CWVPRibbonScrollableBar* scrollable = GetRibbonScrollableBar(bar);
    // GetKeyState is negative while a key is down, so a mouse button that is already up, like a
    // keyboard click, scrolls nothing.
    if (keyboard || !scrollable || !bar->GetSafeHwnd() || ::GetKeyState(VK_LBUTTON) >= 0)
        return;
    // Messages handled inside the loop may drop other references to the button or the bar. These
    // two keep both alive, and with the bar its scrollable part, until the cleanup below is done.
    InternalAddRef();
    bar->InternalAddRef();
    SetPressed(TRUE);
    RedrawParent(FALSE);
    // The first step comes at once; the timer only adds the repeats.
    scrollable->ScrollGroups(m_bToStart);
    // The handle is saved because the bar may have lost its window by the time the loop ends; the
    // checks below test this value.
    const HWND hwnd = bar->GetSafeHwnd();
    ::SetTimer(hwnd, WVP_TIMER_RIBBONSCROLL,
               ::GetDoubleClickTime() * kScrollFirstRepeatNumerator / kScrollFirstRepeatDenominator, nullptr);
    // The first step may already have reached the end and hidden the button, and then there is
    // nothing to repeat.
    if (IsVisible())
    {
        CScrollRepeatLoop loop(bar, scrollable, this, m_bToStart);
        loop.Run();
    }
    if (::IsWindow(hwnd))
        ::KillTimer(hwnd, WVP_TIMER_RIBBONSCROLL);
    SetPressed(FALSE);
    // A button that vanished while selected must not stay the bar's selection.
    if (!IsVisible() && bar->GetSelected() == GetIndex())
        bar->SetSelected(-1);
    if (::IsWindow(hwnd))
        RedrawParent(FALSE);
    // These releases come last, since either may destroy its object; no member may be used after
    // them.
    bar->InternalRelease();
    InternalRelease();
}

// ---- The shared part ----

CWVPRibbonScrollableBar::CWVPRibbonScrollableBar()
    : m_nGroupsScrollPos(0), m_pOwnerBar(nullptr), m_pScrollLeft(nullptr), m_pScrollRight(nullptr),
      m_pHighlightedGroup(nullptr)
{
}

void CWVPRibbonScrollableBar::CreateScrollButtons(CWVPCommandBar* pBar)
{
    CWVPControls* controls = pBar->GetControls();
    m_pScrollRight = controls->Add(new CControlGroupsScroll(FALSE));
    m_pScrollLeft = controls->Add(new CControlGroupsScroll(TRUE));
    m_pScrollRight->SetID(WVP_ID_RIBBONSCROLLGROUPSRIGHT);
    m_pScrollLeft->SetID(WVP_ID_RIBBONSCROLLGROUPSLEFT);
    // Both buttons start hidden and stay so until ShowScrollButtons clears the scroll hide flag.
    for (CWVPControl* button : {m_pScrollRight, m_pScrollLeft})
    {
        button->SetTemporary(TRUE);
        WVPSetHideFlag(button, WVP_HIDE_SCROLL, TRUE);
    }
    m_nGroupsScrollPos = 0;
    m_pOwnerBar = pBar;
}

void CWVPRibbonScrollableBar::ShowScrollButtons(BOOL showLeft, BOOL showRight)
{
    if (!m_pScrollLeft || !m_pScrollRight)
        return;
    // Each button reaches one pixel outside the groups: for groups from 0 to 500 the left one
    // covers -1..12 and the right one 488..501. A hidden button keeps its former rectangle.
    const CRect rc = GetGroupsRect();
    WVPSetHideFlag(m_pScrollLeft, WVP_HIDE_SCROLL, !showLeft);
    WVPSetHideFlag(m_pScrollRight, WVP_HIDE_SCROLL, !showRight);
    if (showLeft)
        m_pScrollLeft->SetRect(CRect(rc.left - 1, rc.top, rc.left + WVP_RIBBON_SCROLL_BUTTON, rc.bottom));
    if (showRight)
        m_pScrollRight->SetRect(CRect(rc.right - WVP_RIBBON_SCROLL_BUTTON, rc.top, rc.right + 1, rc.bottom));
}

void CWVPRibbonScrollableBar::RequestScroll(int pos)
{
    // An unchanged position causes no new layout, unlike SetGroupsScrollPos, which always notifies
    // the bar. The value is stored as given, so the caller has to keep it from going negative.
    if (pos == m_nGroupsScrollPos)
        return;
    m_nGroupsScrollPos = pos;
    if (m_pOwnerBar)
        m_pOwnerBar->OnControlsChanged();
}

void CWVPRibbonScrollableBar::SetGroupsScrollPos(int pos)
{
    // Only the lower bound is applied here; a position that is too large is stored as it is.
    m_nGroupsScrollPos = std::max(0, pos);
    if (m_pOwnerBar)
        m_pOwnerBar->OnControlsChanged();
}

void CWVPRibbonScrollableBar::EnsureControlVisible(CWVPRibbonGroups* pGroups, CRect rcControl)
{
    if (!pGroups || !m_pScrollLeft || !m_pScrollRight)
        return;
    // Example with groups from 0 to 500 and an offset of 100: a control starting at 5 gives 100 +
    // 5 - 12 = 93 and moves to 12, just clear of the left button. One ending at 520 gives 100 +
    // 520 - 500 + 12 = 132 and then ends at 488, where the right button begins.
    int offset = pGroups->GetScrollPos();
    const CRect rc = GetGroupsRect();
    if (rcControl.left < WVP_RIBBON_SCROLL_BUTTON && m_pScrollLeft->IsVisible())
        offset = std::max(0, offset + int(rcControl.left) - WVP_RIBBON_SCROLL_BUTTON);
    else if (rc.right < rcControl.right && m_pScrollRight->IsVisible())
        offset = std::max(0, offset + int(rc.left + rcControl.right - rc.right) + WVP_RIBBON_SCROLL_BUTTON);
    // The comparison uses the position the groups really have, which can differ from the requested
    // one.
    if (offset != pGroups->GetScrollPos())
    {
        m_nGroupsScrollPos = offset;
        if (m_pOwnerBar)
            m_pOwnerBar->OnControlsChanged();
    }
}

// ---- Highlight ----

void CWVPRibbonScrollableBar::SetHighlightedGroup(CWVPRibbonGroup* pGroup)
{
    if (pGroup == m_pHighlightedGroup)
        return;
    // The old group is read again here, so a group has to stay alive for as long as it is
    // highlighted.
    CWVPRibbonGroup* old = m_pHighlightedGroup;
    // The member is null while the old group is redrawn, so a paint that happens at once shows it
    // without the highlight; the new group is stored only afterwards.
    m_pHighlightedGroup = nullptr;
    // Without a window the highlight still changes, but nothing is redrawn.
    const BOOL window = m_pOwnerBar && ::IsWindow(m_pOwnerBar->GetSafeHwnd());
    if (old && window)
    {
        const CRect rc = old->GetRect();
        m_pOwnerBar->Redraw(&rc);
    }
    m_pHighlightedGroup = pGroup;
    if (pGroup && window)
    {
        const CRect rc = pGroup->GetRect();
        m_pOwnerBar->Redraw(&rc);
    }
}

void CWVPRibbonScrollableBar::HighlightGroupAt(CPoint pt)
{
    CWVPCommandBar* bar = m_pOwnerBar;
    if (!bar || !::IsWindow(bar->GetSafeHwnd()))
        return;
    CWVPMouseManager* mouse = WVPMouseManager();
    CWVPRibbonBar* ribbon = GetRibbonOfScrollableBar(bar);
    CWVPRibbonTheme* theme = ribbon ? CWVPRibbonTheme::FromPaintManager(ribbon->GetPaintManager()) : nullptr;
    // Groups are highlighted by default; only a ribbon theme with hot tracking switched off
    // prevents it.
    const BOOL wanted = !theme || theme->m_bHotTrackingGroups;
    const HWND top = ::GetAncestor(bar->GetSafeHwnd(), GA_ROOTOWNER);
    // A popup bar counts as active by itself; another bar needs an active top parent or its root
    // owner as the thread's active window.
    const BOOL active = bar->IsPopupBar() || CWVPMouseManager::IsTopParentActive(bar->GetSafeHwnd()) ||
                        (top && ::GetActiveWindow() == top);
    // Leaving here keeps the present highlight as it is; it is not cleared.
    if (mouse->IsLocked() || !active || mouse->IsBarInputBlocked(bar) || bar->GetPopuped() != -1 || !wanted)
        return;
    // A null result of the hit test removes the highlight.
    SetHighlightedGroup(HitTestGroup(pt));
}

// ---- Keyboard navigation ----

CRect CWVPRibbonScrollableBar::GetNavigationRect(CWVPControl* pControl, BOOL current, int code) const
{
    if (CWVPRibbonGroupOption* option = DYNAMIC_DOWNCAST(CWVPRibbonGroupOption, pControl))
    {
        // An option button without a group is measured by its own rectangle at the end. With a
        // caption from 100 to 200 the navigation sees 104..196.
        if (CWVPRibbonGroup* group = option->GetRibbonGroup())
        {
            CRect rc = group->GetCaptionRect();
            rc.DeflateRect(kOptionCaptionInset, 0);
            return rc;
        }
    }
    // Going up from the tab strip starts at the selected tab, so the search looks above that tab
    // and not above the whole strip.
    if (current && code == wvpKeyCollapse)
        if (CWVPRibbonControlTab* strip = DYNAMIC_DOWNCAST(CWVPRibbonControlTab, pControl))
            if (CWVPRibbonTab* tab = strip->GetSelectedTab())
                return tab->GetRect();
    return pControl->GetRect();
}

BOOL CWVPRibbonScrollableBar::ProcessGroupsKey(int code)
{
    if (m_pOwnerBar && code != wvpKeyEscape)
        m_pOwnerBar->HideKeyboardTips();
    return OnNavigateKey(code);
}

BOOL CWVPRibbonScrollableBar::OnNavigateKey(int code)
{
    CWVPCommandBar* bar = m_pOwnerBar;
    CWVPControl* current = bar ? bar->GetControl(bar->GetSelected()) : nullptr;
    // With no selected control there is no starting point, and the key is left to the caller.
    if (!current)
        return FALSE;
    if (code == wvpKeyReturn || code == wvpKeySysMenu)
    {
        // The activated control may be removed by its own command, so it is held until the call
        // returns.
        current->InternalAddRef();
        if (current->IsFocused())
            current->OnClick(TRUE);
        else
            current->ActivateByKeyboard();
        current->InternalRelease();
        return TRUE;
    }
    // Collapse stands for up and Expand for down, as the edges compared below show.
    if (code != wvpKeyCollapse && code != wvpKeyExpand && !IsHorizontalCode(code))
        return FALSE;

    const BOOL horizontal = IsHorizontalCode(code);
    const BOOL forward = code == wvpKeyHorzNext || code == wvpKeyExpand;
    const CRect c = GetNavigationRect(current, TRUE, code);
    const int reference = horizontal ? c.CenterPoint().y : c.CenterPoint().x;
    CWVPControl* best = nullptr;
    CRect bestRect, wrapRect;
    CWVPControl* wrap = nullptr;
    CWVPControls* controls = bar->GetControls();
    // One pass keeps two candidates: the nearest control ahead and, for left and right, the one at
    // the far end of the row to wrap to.
    for (int i = 0; i < controls->GetCount(); ++i)
    {
        CWVPControl* pControl = controls->GetAt(i);
        if (pControl == current || !pControl->IsVisible(WVP_HIDE_SCROLL) ||
            (pControl->GetFlags() & WVP_CONTROLFLAG_SKIPFOCUS))
            continue;
        const CRect n = GetNavigationRect(pControl, FALSE, code);
        if (!Overlap(c, n, horizontal))
            continue;
        // The leading edge seen in the direction of travel; "ahead" means past the current one.
        const int edge = horizontal ? (forward ? n.left : n.right) : (forward ? n.top : n.bottom);
        const BOOL ahead = horizontal ? (forward ? n.left >= c.right : n.right <= c.left)
                                      : (forward ? n.top >= c.bottom : n.bottom <= c.top);
        // The nearer leading edge wins: the smallest going forward, the largest going back. At
        // equal edges the centre closer to the reference line wins, and on a full tie the control
        // found earlier stays.
        const auto better = [&](const CRect& than) {
            const int theirs = horizontal ? (forward ? than.left : than.right) : (forward ? than.top : than.bottom);
            if (edge != theirs)
                return forward ? edge < theirs : edge > theirs;
            return Distance(n, reference, horizontal) < Distance(than, reference, horizontal);
        };
        if (ahead && (!best || better(bestRect)))
        {
            best = pControl;
            bestRect = n;
        }
        // No "ahead" test applies here, so the best edge is the row's far end: moving right from
        // the last of controls starting at 10, 60 and 110 wraps to 10. Up and down do not wrap.
        if (horizontal && (!wrap || better(wrapRect)))
        {
            wrap = pControl;
            wrapRect = n;
        }
    }
    if (CWVPControl* target = best ? best : wrap)
        bar->SetSelected(target->GetIndex(), forward ? 2 : 3);
    // The key counts as handled even when no target was found and the selection stayed.
    return TRUE;
}

// ---- Which bars have the part ----

CWVPRibbonScrollableBar* GetRibbonScrollableBar(CWVPCommandBar* pBar)
{
    // The scrollable part is a separate base class of the ribbon bar, so the pointer must pass
    // through CWVPRibbonBar to be adjusted correctly.
    if (pBar && pBar->IsRibbonBar())
        return static_cast<CWVPRibbonBar*>(pBar);
    return DYNAMIC_DOWNCAST(CWVPRibbonPopupToolBar, pBar);
}

CWVPRibbonBar* GetRibbonOfScrollableBar(CWVPCommandBar* pBar)
{
    if (pBar && pBar->IsRibbonBar())
        return static_cast<CWVPRibbonBar*>(pBar);
    // The downcast gives null for a null or unrelated bar, and a popup may have no ribbon, so
    // callers have to check the result.
    CWVPRibbonPopupToolBar* popup = DYNAMIC_DOWNCAST(CWVPRibbonPopupToolBar, pBar);
    return popup ? popup->GetRibbonBar() : nullptr;
}
