// The ribbon's caption band while it draws its frame's caption: taking the frame hook over, the
// caption buttons, the title's place beside the quick access bar and the context headers, hit
// testing and cursors handed to the frame, and the drawing of the band.
#include "uilib/ribbon/RibbonBar.h"

#include "uilib/commandbars/ControlAction.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/FrameHook.h"
#include "uilib/ribbon/RibbonBarCaptionButton.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/foundation/DrawHelpers.h"
#include "uilib/foundation/WinThemeWrapper.h"
#include "uilib/themes/RibbonTheme.h"

#include <algorithm>

namespace
{
// Where the title may start, and how far the free rectangle starts without a quick access bar in
// the caption.
const int kBarCaptionTextLeft = 70;
// Room kept for the system's caption buttons while composition draws them.
const int kCompositionButtonsWidth = 100;
// Buttons are squares as high as the free rectangle, so a larger gap here also makes them smaller.
const int kFreeBottomGap = 3;
// Beyond the quick access bar: after its customize button, or without one.
const int kAfterCustomizeGap = 2;
const int kWithoutCustomizeGap = 12;
// Added once to the measured title width, which leaves 10 pixels on either side of the centred
// text.
const int kTextPadding = 20;
// The band's top rows where a sizable frame sizes instead of moving.
const int kSizingEdge = 5;
const int kHeaderTextTop = 6;
// The quick access area behind the commands reaches left of them.
const int kQuickAccessCustomizeId = 9603;
// The ids of all buttons the band can create. SetFrameHook walks the list to remove them, so an id
// placed in RepositionCaptionButtons has to be here too.
const UINT kSystemCommands[] = {SC_CLOSE, SC_RESTORE, SC_MAXIMIZE, SC_MINIMIZE};

// The frame system menu's text of the command, cut before a tab that is not its first character.
CString SystemMenuText(HWND hFrame, UINT id)
{
    HMENU hMenu = hFrame ? ::GetSystemMenu(hFrame, FALSE) : nullptr;
    WCHAR text[256] = {};
    // A null window, a missing menu, a missing command and an empty item all end in an empty
    // string. A text longer than 255 characters is cut to fit the buffer.
    if (!hMenu || ::GetMenuStringW(hMenu, id, text, int(sizeof text / sizeof text[0]), MF_BYCOMMAND) <= 0)
        return CString();
    CString result(text);
    // Menu texts carry their shortcut behind a tab: "Close\tAlt+F4" becomes "Close".
    const int tab = result.Find(L'\t');
    if (tab > 0)
        result = result.Left(tab);
    return result;
}

// Centres a rectangle of the width in the other one (same top and bottom).
CRect CentreIn(const CRect& rc, int width)
{
    // An odd remainder goes to the right: a width of 51 between 0 and 100 gives 24 to 75. Callers
    // limit the width to the rectangle, as a wider one would stick out on both sides.
    const int left = rc.left + (rc.Width() - width) / 2;
    return CRect(left, rc.top, left + width, rc.bottom);
}
} // namespace

// The ribbon owns the hook it is given and deletes the one before it. Setting the present hook
// again must return early, or it would be deleted and then stored.
void CWVPRibbonBar::SetFrameHook(CWVPFrameHook* pHook)
{
    if (pHook == m_pFrameHook)
        return;
    DeleteFrameHook();
    m_pFrameHook = pHook;
    // Without a hook RepositionCaptionButtons returns at once and would leave old buttons
    // standing, so they are removed here. The empty rectangle only fills the parameter: a removal
    // does not touch it.
    if (!pHook)
    {
        CRect rcNone(0, 0, 0, 0);
        for (UINT id : kSystemCommands)
            AddCaptionButton(int(id), FALSE, FALSE, rcNone);
    }
    OnControlsChanged();
    // Told last, when m_pFrameHook is already set, so that a call back into the bar finds the new
    // hook.
    if (pHook)
        pHook->SetRibbonBar(this);
}

void CWVPRibbonBar::DeleteFrameHook()
{
    // The hook leaves the frame first: nothing reaches this bar through it while it goes.
    CWVPFrameHook* pHook = m_pFrameHook;
    m_pFrameHook = nullptr;
    delete pHook;
}

BOOL CWVPRibbonBar::IsDwmEnabled() const
{
    return m_pFrameHook && m_pFrameHook->IsComposition();
}

// Rows at the top of the band that belong to the frame's border under composition; title and
// buttons start below them. IsDwmEnabled is true only with a hook, so the pointer needs no test of
// its own.
int CWVPRibbonBar::GetCaptionOffset() const
{
    return IsDwmEnabled() ? m_pFrameHook->GetFrameBorder() : 0;
}

// False for a null bar and for a bar that is no ribbon. Touching edges do not count, as
// IntersectRect needs a common area.
BOOL CWVPRibbonBar::IsRectInDwmCaption(CWVPCommandBar* pBar, CRect rc)
{
    CWVPRibbonBar* pRibbon = pBar && pBar->IsRibbonBar() ? static_cast<CWVPRibbonBar*>(pBar) : nullptr;
    CRect rcMeet;
    return pRibbon && pRibbon->IsDwmEnabled() && rcMeet.IntersectRect(rc, pRibbon->m_rcCaption);
}

// The customize button lies outside m_rcQuickAccess, so its width is added: a right edge of 200
// and a button 12 wide give 214, no visible button gives 212.
int CWVPRibbonBar::GetQuickAccessEnd() const
{
    CWVPControl* pCustomize = m_pControls->FindControlById(kQuickAccessCustomizeId);
    if (pCustomize && pCustomize->IsVisible())
        return m_rcQuickAccess.right + pCustomize->GetRect().Width() + kAfterCustomizeGap;
    return m_rcQuickAccess.right + kWithoutCustomizeGap;
}

// Cuts the button's square off the right end of rcFree, so successive calls place buttons from
// right to left and a button that is not shown takes no room. With rcFree ending at 500 and 22
// high, the first button gets 478 to 500 and the next 456 to 478. A button already in the bar is
// reused, so repeated layouts do not pile up copies.
void CWVPRibbonBar::AddCaptionButton(int id, BOOL show, BOOL enabled, CRect& rcFree)
{
    CWVPControl* pButton = nullptr;
    // The type is tested along with the id, so that another control with the same id is neither
    // moved nor removed.
    for (int i = 0; i < m_pControls->GetCount() && !pButton; ++i)
        if (m_pControls->GetAt(i)->GetID() == id && dynamic_cast<CControlCaptionButton*>(m_pControls->GetAt(i)))
            pButton = m_pControls->GetAt(i);
    if (!pButton && !show)
        return;
    if (!show)
    {
        m_pControls->Remove(pButton);
        return;
    }
    if (!pButton)
    {
        pButton = m_pControls->Add(new CControlCaptionButton);
        pButton->SetID(id);
        pButton->SetTemporary(TRUE);
        // Read only when the button is created; a later change of the system menu's text does not
        // reach a button that stays.
        pButton->SetTooltip(SystemMenuText(m_pFrameHook ? m_pFrameHook->GetSafeHwnd() : nullptr, UINT(id)));
        pButton->SetCaption(L"");
        pButton->SetDescription(L"");
        if (CWVPControlAction* pAction = pButton->GetAction())
            pAction->SetCaption(L"");
    }
    const int size = rcFree.Height();
    pButton->SetRect(CRect(rcFree.right - size, rcFree.top, rcFree.right, rcFree.bottom));
    rcFree.right -= size;
    pButton->SetEnabled(enabled);
}

// Places the buttons first and the title in what they leave. PlaceCaptionTextBesideHeaders works
// on both results, m_rcHeader and m_rcCaptionText, and so has to run afterwards.
void CWVPRibbonBar::RepositionCaptionButtons(CDC* pDC)
{
    if (!m_pFrameHook)
        return;
    // A reference: each cut below changes the member itself. The rectangle must be set afresh
    // before every call, or it shrinks further each time.
    CRect& rcFree = m_rcHeader;
    const BOOL quickAccessAbove = m_bShowQuickAccess && !m_bQuickAccessBelow;
    if (quickAccessAbove)
        rcFree.left = GetQuickAccessEnd();
    else
        rcFree.left += kBarCaptionTextLeft;
    const int quickAccessEnd = rcFree.left;
    rcFree.top += GetCaptionOffset();
    rcFree.bottom -= kFreeBottomGap;

    const HWND hFrame = m_pFrameHook->GetSafeHwnd();
    const DWORD style = m_pFrameHook->GetStyle(), exStyle = m_pFrameHook->GetStyle(TRUE);
    const BOOL maximised = (style & WS_MAXIMIZE) != 0, toolWindow = (exStyle & WS_EX_TOOLWINDOW) != 0;
    const BOOL sysMenu = (style & WS_SYSMENU) != 0;
    const BOOL maximiseBox = (style & WS_MAXIMIZEBOX) != 0, minimiseBox = (style & WS_MINIMIZEBOX) != 0;
    // One of the two styles is enough to show both buttons; the one whose style is missing is then
    // disabled, as the style is also passed as its enabled state.
    BOOL boxes = sysMenu && !toolWindow && (maximiseBox || minimiseBox);
    BOOL closeShown = sysMenu;
    BOOL closeEnabled = TRUE;
    if (sysMenu && !toolWindow && hFrame)
    {
        HMENU hMenu = ::GetSystemMenu(hFrame, FALSE);
        const UINT state = hMenu ? ::GetMenuState(hMenu, SC_CLOSE, MF_BYCOMMAND) : UINT(-1);
        // GetMenuState gives -1 for a missing item. That value has all bits set and would read as
        // greyed, so it is ruled out first.
        if (state != UINT(-1) && (state & (MF_GRAYED | MF_DISABLED)))
            closeEnabled = FALSE;
    }
    if ((style & WS_CHILD) && maximised)
        closeShown = boxes = FALSE;
    // Composition keeps the system's buttons: the ribbon only leaves room for them.
    const BOOL own = !IsDwmEnabled();
    // The order of the calls is the order from the right edge. Restore and maximise exclude each
    // other, and the call with FALSE removes the button left from the frame's previous state.
    AddCaptionButton(SC_CLOSE, own && closeShown, closeEnabled, rcFree);
    AddCaptionButton(SC_RESTORE, own && boxes && maximised, maximiseBox, rcFree);
    AddCaptionButton(SC_MAXIMIZE, own && boxes && !maximised, maximiseBox, rcFree);
    AddCaptionButton(SC_MINIMIZE, own && boxes, minimiseBox, rcFree);
    if (!own)
        rcFree.right -= kCompositionButtonsWidth;

    // The title is centred from x 70 first, and in the space after the quick access bar only if it
    // would meet that bar. With the bar ending at 300 and free room to 900, a title 200 wide stays
    // at 385 to 585; one 500 wide would start at 235 and goes to 350 to 850 instead.
    const CRect rcArea(kBarCaptionTextLeft, rcFree.top, rcFree.right, rcFree.bottom);
    CWVPDrawHelpers::GetDefWindowText(hFrame, m_strCaptionText);
    CWVPOffice2007Theme* pTheme = m_pFrameHook->GetFrameTheme();
    // Must be selected before GetTextExtent, which measures in the device context's current font.
    CWVPFontDC font(pDC, pTheme ? static_cast<CFont*>(&pTheme->m_fontFrameCaption) : &m_fontRibbon);
    const int width =
        std::max(0, std::min(int(pDC->GetTextExtent(m_strCaptionText).cx) + kTextPadding, rcArea.Width()));
    CRect rcText = CentreIn(rcArea, width);
    CRect rcQuickAccess = m_rcQuickAccess;
    // Widened by the customize button and its gap, so that the title keeps clear of them too.
    if (quickAccessAbove)
        rcQuickAccess.right = std::max(int(rcQuickAccess.right), quickAccessEnd);
    CRect rcMeet;
    if (rcMeet.IntersectRect(rcText, rcQuickAccess))
        rcText = CentreIn(CRect(rcFree.left, rcArea.top, rcFree.right, rcArea.bottom),
                          std::max(0, std::min(width, rcFree.Width())));
    m_rcCaptionText = rcText;
}

void CWVPRibbonBar::PlaceCaptionTextBesideHeaders()
{
    if (m_contextHeaders.GetCount() == 0 || m_rcCaptionText.IsRectEmpty())
        return;
    // The headers count as one block from the first to the last, which relies on the list running
    // from left to right.
    const CRect rcHeaders(m_contextHeaders.GetAt(0)->m_rcRect.left, m_rcCaption.top + kHeaderTextTop,
                          m_contextHeaders.GetAt(m_contextHeaders.GetCount() - 1)->m_rcRect.right, m_rcCaption.bottom);
    CRect rcMeet;
    if (!rcMeet.IntersectRect(m_rcCaptionText, rcHeaders))
        return;
    const int textWidth = m_rcCaptionText.Width();
    // The title moves to the side its centre already lies on. A title at 400 to 600 with headers
    // at 350 to 450 goes to 450 to 650, cut at the right end of m_rcHeader; equal centres send it
    // left.
    if (rcHeaders.CenterPoint().x < m_rcCaptionText.CenterPoint().x)
    {
        m_rcCaptionText.left = rcHeaders.right;
        m_rcCaptionText.right = std::min(int(m_rcHeader.right), int(rcHeaders.right) + textWidth);
    }
    else
    {
        m_rcCaptionText.right = rcHeaders.left;
        m_rcCaptionText.left = std::max(int(m_rcHeader.left), int(rcHeaders.left) - textWidth);
    }
}

int CWVPRibbonBar::HitTestCaption(CPoint pt) const
{
    if (!m_pFrameHook || IsCustomizeMode() || !m_rcCaption.PtInRect(pt) || m_pControls->HitTest(pt) ||
        m_contextHeaders.HitTest(pt))
        return 0;
    const DWORD style = m_pFrameHook->GetStyle();
    // With the band's top at 0, rows 0 to 4 size the frame and row 5 moves it. A maximised frame
    // has no sizing rows.
    if (pt.y < m_rcCaption.top + kSizingEdge && (style & WS_THICKFRAME) && !(style & WS_MAXIMIZE))
        return HTTOP;
    return HTCAPTION;
}

BOOL CWVPRibbonBar::OnSetCursor(CWnd* pWnd, UINT hitTest, UINT message)
{
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    const int code = HitTestCaption(pt);
    // The sizing codes run from 10 to 17, and HTTOP (12) is the only one HitTestCaption returns. A
    // code in this range also proves that there is a hook, as without one the result is 0.
    if (code >= HTLEFT && code <= HTBOTTOMRIGHT && m_pFrameHook->GetSafeHwnd())
    {
        const HWND hFrame = m_pFrameHook->GetSafeHwnd();
        ::SendMessageW(hFrame, WM_SETCURSOR, WPARAM(hFrame), MAKELPARAM(code, message));
        return TRUE;
    }
    return CWVPMenuBar::OnSetCursor(pWnd, hitTest, message);
}

LRESULT CWVPRibbonBar::OnNcHitTest(CPoint pt)
{
    if (IsDwmEnabled() && m_pFrameHook->GetSafeHwnd())
    {
        // The system's composited caption buttons lie over the band: the frame answers for them.
        CWVPWinThemeWrapper wrapper;
        LRESULT result = 0;
        // The point is still in screen coordinates, as WM_NCHITTEST needs. HTTRANSPARENT passes
        // the hit on to the window beneath in the same thread; a failed call or another code goes
        // to the menu bar.
        if (wrapper.DwmDefWindowProc(m_pFrameHook->GetSafeHwnd(), WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y), &result) ==
                S_OK &&
            (result == HTMINBUTTON || result == HTMAXBUTTON || result == HTCLOSE || result == HTHELP))
            return HTTRANSPARENT;
    }
    return CWVPMenuBar::OnNcHitTest(pt);
}

void CWVPRibbonBar::RefreshMDIButtons()
{
    CWVPMenuBar::RefreshMDIButtons();
    if (!m_pFrameHook)
        return;
    CString text;
    CWVPDrawHelpers::GetDefWindowText(m_pFrameHook->GetSafeHwnd(), text);
    // m_strCaptionText is left as it is: RepositionCaptionButtons stores the new text together
    // with the place measured for it.
    if (text != m_strCaptionText)
        DelayLayout();
}

BOOL CWVPRibbonBar::HasSystemButton() const
{
    return GetSystemButton() != nullptr;
}

void CWVPRibbonBar::DrawRibbonCaption(CDC* pDC)
{
    const BOOL active = m_pFrameHook && m_pFrameHook->IsActive();
    if (CWVPRibbonTheme* pTheme = CWVPRibbonTheme::FromPaintManager(GetPaintManager()))
        return pTheme->DrawRibbonCaption(pDC, this, active);
    // Other themes: the system's caption colours.
    pDC->FillSolidRect(m_rcCaption, ::GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    for (int i = 0; i < m_contextHeaders.GetCount(); ++i)
        DrawContextTabHeader(pDC, m_contextHeaders.GetAt(i));
    CWVPFontDC font(pDC, &m_fontRibbon, ::GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    pDC->SetBkMode(TRANSPARENT);
    CRect rcText = m_rcCaptionText;
    // The ellipsis serves a title whose rectangle was narrowed while it was placed; DT_NOPREFIX
    // keeps an ampersand in the title visible.
    pDC->DrawText(m_strCaptionText, rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}
