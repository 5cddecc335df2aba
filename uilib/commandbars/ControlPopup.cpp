/*
 * Implements the control that opens another command bar, from plain menus to split buttons. The
 * control holds a counted reference to its bar, and a popup bar points back to the control. Mouse,
 * hover and keyboard handlers mostly ask the parent bar to change its open item through
 * SetPopuped, while OnSetPopup does the opening and closing. Menus can share bars or lead back to
 * themselves, so the recursive walks for comparing, copying and searching are guarded by
 * CWVPMenuWalkStep. Loading takes two steps: DoPropExchange reads a bar id, and
 * RestoreCommandBarLinks later turns it into a link.
 */
#include "uilib/commandbars/ControlPopup.h"
#include "uilib/commandbars/BarExchangeOptions.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/CommandBarList.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/MenuWalkStep.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/commandbars/ShadowManager.h"
#include "uilib/foundation/PropExchange.h"

#include <vector>

IMPLEMENT_SERIAL(CWVPControlPopup, CWVPControlButton, VERSIONABLE_SCHEMA | 0x21)

namespace
{
// The bar's hover timer, stopped so that a press on a split button's button part in a menu does
// not open its submenu.
const UINT kPopupHoverTimer = 112223;
} // namespace

CWVPControlPopup::CWVPControlPopup()
    : m_bPopuped(FALSE), m_pCommandBar(nullptr), m_nLoadedBarId(0), m_bControlShadow(TRUE)
{
    m_nType = wvpControlPopup;
}

CWVPControlPopup::~CWVPControlPopup()
{
    // Clears the bar's pointer back to this control as well as releasing the reference.
    SetCommandBar(nullptr);
}

CWVPControlPopup* AFX_CDECL CWVPControlPopup::CreatePopupControl(int type)
{
    CWVPControlPopup* pPopup = static_cast<CWVPControlPopup*>(RUNTIME_CLASS(CWVPControlPopup)->CreateObject());
    pPopup->m_nType = type;
    return pPopup;
}

void CWVPControlPopup::SetCommandBar(CWVPCommandBar* pBar)
{
    // The new reference is taken before the old one is released. If the same bar is set again with
    // a count of 1, it goes to 2 and back to 1; the other order would reach 0 first.
    if (pBar)
        pBar->InternalAddRef();
    if (m_pCommandBar)
    {
        // Several popups can share one bar after a shallow copy, and the bar points to the last
        // one linked. The back pointer is cleared only if it still names this control.
        if (m_pCommandBar->IsKindOf(RUNTIME_CLASS(CWVPPopupBar)) &&
            static_cast<CWVPPopupBar*>(m_pCommandBar)->GetControlPopup() == this)
            static_cast<CWVPPopupBar*>(m_pCommandBar)->SetControlPopup(nullptr);
        m_pCommandBar->InternalRelease();
    }
    m_pCommandBar = pBar;
    if (pBar && pBar->IsKindOf(RUNTIME_CLASS(CWVPPopupBar)))
        static_cast<CWVPPopupBar*>(pBar)->SetControlPopup(this);
}

CWVPCommandBar* CWVPControlPopup::GetCommandBar() const
{
    return m_pCommandBar;
}

BOOL CWVPControlPopup::GetPopuped() const
{
    return m_bPopuped;
}

// Returns FALSE when there is no bar, no parent window, or a split button whose arrow is disabled.
// Otherwise it records the state, repaints, and starts or ends the bar's tracking.
BOOL CWVPControlPopup::OnSetPopup(BOOL open)
{
    if (!m_pCommandBar)
        return FALSE;
    if (m_nType == wvpControlSplitButtonPopup && GetEnabled() == WVP_SPLIT_BUTTON_ONLY)
        return FALSE;
    if (!m_pParent || !m_pParent->GetSafeHwnd())
        return FALSE;
    m_bPopuped = open;
    if (!open)
    {
        m_pCommandBar->SetTrackingMode(0, TRUE);
        RedrawParent(TRUE);
        return TRUE;
    }
    // The parent is painted at once in its open state, before Popup is called.
    RedrawParent(FALSE);
    if (HWND site = m_pParent->GetOwnerSite())
        ::UpdateWindow(site);
    ::UpdateWindow(m_pParent->GetSafeHwnd());
    // A bar that is tracking already is open, so it is not opened a second time.
    if (m_pCommandBar->GetTrackingMode() != 0)
        return TRUE;
    if (!m_pCommandBar->Popup(this, m_nSelected == 2 || m_nSelected == 3))
    {
        // Popup refused to open, so the state recorded above is taken back.
        m_bPopuped = FALSE;
        return FALSE;
    }
    UpdateShadow();
    return TRUE;
}

// Handles three cases in order: a click on an open popup of an ordinary bar closes it, a split
// button's command part is handled separately from its arrow, and everything else opens the popup.
// In customize mode the split is ignored and the click also starts a drag.
void CWVPControlPopup::OnClick(BOOL keyboard, CPoint pt)
{
    if (!GetEnabled())
        return;
    const BOOL customize = IsCustomizeMode();
    if (customize && (!m_pParent || !m_pParent->GetCommandBars()))
        return;
    if (customize)
        m_pParent->GetCommandBars()->SetDragControl(this);
    if (m_bPopuped && m_pParent && m_pParent->GetPosition() != wvpBarPopup)
    {
        m_pParent->SetTrackingMode(0);
        return;
    }
    if (m_nType == wvpControlSplitButtonPopup && !customize)
    {
        // The enabled state of a split button is more than a yes or no: it can also say that only
        // the button or only the arrow works.
        const int enabled = GetEnabled();
        if (keyboard)
        {
            if (enabled == WVP_SPLIT_ARROW_ONLY)
            {
                if (m_pParent)
                    m_pParent->SetPopuped(m_nIndex, TRUE);
            }
            else
                OnExecute();
            return;
        }
        const CRect command = GetPaintManager()->GetSplitButtonCommandRect(this);
        if (command.PtInRect(pt))
        {
            // In a menu the press only stops the hover timer; the command runs from OnLButtonUp.
            // On a toolbar ClickToolBarButton handles the press here.
            if (CWVPCommandBar::IsPopupType(m_pParent))
            {
                if (m_pParent && m_pParent->GetSafeHwnd())
                    ::KillTimer(m_pParent->GetSafeHwnd(), kPopupHoverTimer);
            }
            else if (enabled != WVP_SPLIT_ARROW_ONLY)
                ClickToolBarButton(command);
            return;
        }
        if (enabled == WVP_SPLIT_BUTTON_ONLY)
            return;
    }
    // In customize mode a bar that is not customizable stays closed, though the control can still
    // be dragged.
    if (m_pParent && (!customize || !m_pCommandBar || m_pCommandBar->IsCustomizable()))
        m_pParent->SetPopuped(m_nIndex, keyboard);
    if (customize)
        CustomizeStartDrag(pt);
}

void CWVPControlPopup::OnLButtonUp(CPoint pt)
{
    if (!m_pCommandBar)
    {
        CWVPControlButton::OnLButtonUp(pt);
        return;
    }
    if (m_nType == wvpControlSplitButtonPopup && m_pParent && m_pParent->GetType() == wvpBarTypePopup)
    {
        const int enabled = GetEnabled();
        // Runs the command only left of the arrow: with a right edge of 200 and an arrow width of
        // 20, x = 179 gives 199 and executes, while x = 180 gives 200 and does not.
        if (enabled && enabled != WVP_SPLIT_ARROW_ONLY &&
            pt.x + GetPaintManager()->m_nPopupSplitArrowWidth < m_rcControl.right)
            OnExecute();
    }
}

// Double-clicking a menu opens it if needed and runs its first visible default item. Without such
// an item it expands the hidden items instead; split buttons and controls without a popup bar
// treat it as a click.
BOOL CWVPControlPopup::OnLButtonDblClk(CPoint pt)
{
    CWVPPopupBar* pPopup = m_pCommandBar && m_pCommandBar->IsKindOf(RUNTIME_CLASS(CWVPPopupBar))
                               ? static_cast<CWVPPopupBar*>(m_pCommandBar)
                               : nullptr;
    if (!(m_nType == wvpControlPopup || m_nType == wvpControlButtonPopup) || !pPopup)
    {
        OnClick(FALSE, pt);
        return TRUE;
    }
    if (!m_bPopuped && m_pParent)
        m_pParent->SetPopuped(m_nIndex);
    // SetPopuped may have been refused, so the state is read again before the menu's items are
    // searched.
    if (!m_bPopuped)
        return FALSE;
    CWVPControls* pControls = pPopup->GetControls();
    for (int i = 0; i < pControls->GetCount(); ++i)
    {
        CWVPControl* pItem = pControls->GetAt(i);
        if (pItem->GetParent() == pPopup && pItem->IsVisible(0) && pItem->GetDefaultItem())
        {
            pItem->OnExecute();
            return TRUE;
        }
    }
    return pPopup->ExpandHiddenItems();
}

void CWVPControlPopup::OnMouseMove(CPoint pt)
{
    if (m_nType != wvpControlSplitButtonPopup || !m_pCommandBar || !GetEnabled() || !m_nSelected)
        return;
    // State 4 marks the cursor over the command part and 5 over the arrow; a repaint follows only
    // when the cursor crosses between them.
    const int state = GetPaintManager()->GetSplitButtonCommandRect(this).PtInRect(pt) ? 4 : 5;
    if (state != m_nSelected)
    {
        m_nSelected = state;
        RedrawParent(FALSE);
    }
}

void CWVPControlPopup::OnMouseHover()
{
    // Hovering opens the submenu inside a popup, or on a bar whose tracking mode is 2; elsewhere
    // the base class handles it.
    if (GetEnabled() && m_pCommandBar && m_pParent &&
        (m_pParent->GetTrackingMode() == 2 || m_pParent->GetPosition() == wvpBarPopup))
    {
        m_pParent->SetPopuped(m_nIndex);
        return;
    }
    CWVPControl::OnMouseHover();
}

// Lets an open menu follow the selection along a bar: in tracking mode 2, selecting another menu
// opens it, and deselecting an open one closes it. On a parent that is itself a popup, this branch
// leaves opening to hover, click or keyboard.
BOOL CWVPControlPopup::OnSetSelected(int state)
{
    if (!CWVPControl::OnSetSelected(state))
        return FALSE;
    if (!m_pCommandBar || !m_pParent)
        return TRUE;
    const BOOL barIsPopup = m_pParent->GetPosition() == wvpBarPopup;
    if (m_nType == wvpControlPopup || CWVPCommandBar::IsPopupType(m_pParent))
    {
        if (state && GetEnabled() && m_pParent->GetTrackingMode() == 2 && !barIsPopup)
            m_pParent->SetPopuped(m_nIndex);
        else if (!state && m_bPopuped && !barIsPopup)
            m_pParent->SetPopuped(-1);
    }
    else if ((state == 2 || state == 3) && GetEnabled() && m_pParent->GetTrackingMode() == 2)
        m_pParent->SetPopuped(m_nIndex, TRUE);
    return TRUE;
}

BOOL CWVPControlPopup::ActivateByKeyboard()
{
    if (m_pCommandBar && m_pParent)
        return m_pParent->SetPopuped(m_nIndex, TRUE);
    OnExecute();
    return TRUE;
}

BOOL CWVPControlPopup::Compare(CWVPControl* pOther)
{
    if (!CWVPControl::Compare(pOther) || !pOther->IsKindOf(RUNTIME_CLASS(CWVPControlPopup)))
        return FALSE;
    CWVPCommandBar* pOtherBar = pOther->GetCommandBar();
    // With a bar missing on either side there are no menus to compare, so the base comparison
    // decides.
    if (!m_pCommandBar || !pOtherBar)
        return TRUE;
    // A menu met again inside itself is being compared already.
    CWVPMenuWalkStep step(m_pCommandBar);
    return !step.Entered() || m_pCommandBar->GetControls()->IsEqual(pOtherBar->GetControls());
}

void CWVPControlPopup::Copy(CWVPControl* pSource, BOOL recursive)
{
    CWVPControlButton::Copy(pSource, recursive);
    CWVPCommandBar* pSourceBar = pSource->GetCommandBar();
    if (!pSourceBar)
    {
        SetCommandBar(nullptr);
        return;
    }
    // A menu met again inside itself is shared as a shallow copy shares it, not copied for ever.
    CWVPMenuWalkStep step(pSourceBar);
    if (recursive && step.Entered() && pSourceBar->IsKindOf(RUNTIME_CLASS(CWVPPopupBar)))
    {
        CWVPCommandBar* pClone = static_cast<CWVPPopupBar*>(pSourceBar)->Clone(TRUE);
        // SetCommandBar adds its own reference to the clone, so the one received from Clone is
        // released afterwards.
        SetCommandBar(pClone);
        pClone->InternalRelease();
    }
    else
        SetCommandBar(pSourceBar);
}

CWVPControl* CWVPControlPopup::Clone(BOOL recursive)
{
    // Creating through the runtime class gives a derived popup a clone of its own type.
    CWVPControl* pClone = static_cast<CWVPControl*>(GetRuntimeClass()->CreateObject());
    pClone->Copy(this, recursive);
    return pClone;
}

BOOL CWVPControlPopup::IsCustomizeDragOverAvail(CWVPCommandBar* pBar)
{
    // Walks from the target bar up through its parents. Meeting this control's own bar means the
    // drop would put the menu inside itself, so it is refused.
    for (CWVPCommandBar* p = pBar; p; p = p->GetParentCommandBar())
        if (p == m_pCommandBar)
            return FALSE;
    return TRUE;
}

void CWVPControlPopup::OnCustomizeDragOver(CWVPControl* pDragged, CPoint, int&)
{
    if (!m_pCommandBar || !m_pCommandBar->IsCustomizable() || !m_pParent)
        return;
    // A menu opens under the cursor so that the control can be dropped into it, unless the
    // dragged control is a popup whose own menus hold this one.
    CWVPControlPopup* pPopup = pDragged && pDragged->IsKindOf(RUNTIME_CLASS(CWVPControlPopup))
                                   ? static_cast<CWVPControlPopup*>(pDragged)
                                   : nullptr;
    if (pPopup && pPopup->HasPopupInTree(this))
    {
        m_pParent->SetPopuped(-1);
        m_pParent->SetSelected(-1);
    }
    else
        m_pParent->SetPopuped(m_nIndex);
}

BOOL CWVPControlPopup::AdjustExcludeRect(CRect& rc, BOOL vertical)
{
    GetPaintManager()->AdjustExcludeRect(rc, this, vertical);
    return TRUE;
}

void CWVPControlPopup::UpdateShadow()
{
    if (!m_pCommandBar || !m_pParent || m_pParent->GetPosition() == wvpBarPopup)
        return;
    if (m_nType != wvpControlPopup && m_nType != wvpControlButtonPopup && m_nType != wvpControlSplitButtonPopup)
        return;
    if (m_pParent->GetPosition() == wvpBarFloating && m_pParent->GetType() == wvpBarTypePopup)
        return;
    if (!m_pCommandBar->IsKindOf(RUNTIME_CLASS(CWVPPopupBar)) ||
        !static_cast<CWVPPopupBar*>(m_pCommandBar)->IsShowShadow() || !m_bControlShadow || IsCustomizeMode())
        return;
    CWVPPaintManager* paintManager = GetPaintManager();
    if (!paintManager->m_bShowPopupShadows || !m_pParent->GetSafeHwnd())
        return;
    CRect rc = m_rcControl;
    ::MapWindowPoints(m_pParent->GetSafeHwnd(), nullptr, reinterpret_cast<POINT*>(&rc), 2);
    paintManager->m_pShadowManager->SetControlShadow(rc, m_pCommandBar);
}

// Tells whether the other popup's bar is this one's bar or lies anywhere below it. Bars are
// compared, not controls, so two popups sharing a bar match; a popup without a bar matches
// nothing.
BOOL CWVPControlPopup::HasPopupInTree(CWVPControlPopup* pOther) const
{
    if (!m_pCommandBar || !pOther->m_pCommandBar)
        return FALSE;
    if (pOther->m_pCommandBar == m_pCommandBar)
        return TRUE;
    CWVPMenuWalkStep step(m_pCommandBar);
    // This bar is already being searched further up, so stopping here ends a cyclic menu without
    // missing a match.
    if (!step.Entered())
        return FALSE;
    CWVPControls* pControls = m_pCommandBar->GetControls();
    for (int i = 0; i < pControls->GetCount(); ++i)
    {
        CWVPControl* pItem = pControls->GetAt(i);
        if (pItem->IsKindOf(RUNTIME_CLASS(CWVPControlPopup)) &&
            static_cast<CWVPControlPopup*>(pItem)->HasPopupInTree(pOther))
            return TRUE;
    }
    return FALSE;
}

void CWVPControlPopup::DoPropExchange(CWVPPropExchange* pPX)
{
    // A popup keeps its button style itself at older schemas (and had none before schema 5).
    CWVPControl::DoPropExchange(pPX);
    long barId = m_pCommandBar ? long(m_pCommandBar->GetBarID()) : 0;
    // A bar left out of the saved state (below the deepest menu it keeps) is named by no popup:
    // its id may be another saved bar's.
    const BAR_EXCHANGE_OPTIONS* options = WVPGetBarExchangeOptions(pPX);
    if (!pPX->IsLoading() && m_pCommandBar && options && options->pSavedBars &&
        !options->pSavedBars->Contains(m_pCommandBar))
        barId = 0;
    WVPExchangeLong(pPX, L"CommandBarId", barId, 0);
    const UINT schema = pPX->GetSchema();
    long style = m_nStyle;
    // Both bounds are exclusive, so the style is exchanged here only for schemas strictly between
    // the two constants.
    if (schema > kSchemaPopupStyle && schema < kSchemaControlStyle)
        WVPExchangeLong(pPX, L"Style", style, 0);
    if (!pPX->IsLoading())
        return;
    m_nStyle = int(style);
    // Only the id is kept, since the link is made later from the list of bars.
    m_nLoadedBarId = int(barId);
}

// Turns the loaded id into a link and then restores the links of the bar it names. A popup can be
// visited more than once: an id of 0 means it has no pending link, and only its bar's own links
// may need another pass.
void CWVPControlPopup::RestoreCommandBarLinks(CWVPCommandBarList* pList)
{
    if (!pList)
        return;
    if (!m_nLoadedBarId)
    {
        // Linked in this load below a deeper bar: the menus under it may now come within the bound.
        if (m_pCommandBar && pList->WasRestored(m_pCommandBar) && pList->CanRestoreDeeper())
        {
            // The bar is still being restored further up the chain, so going on would never end;
            // the archive is rejected instead.
            if (pList->IsRestoringLinksOf(m_pCommandBar))
                AfxThrowArchiveException(CArchiveException::badIndex, nullptr);
            pList->RestoreLinksOf(m_pCommandBar);
        }
        return;
    }
    CWVPCommandBar* pBar = pList->FindCommandBar(UINT(m_nLoadedBarId));
    // The id is left in place here and when the depth bound is reached, so a later visit can try
    // again.
    if (!pBar)
        return;
    // A menu deeper than any saved state keeps is trimmed: the popup stays and opens nothing,
    // unless a shallower popup leads to its bar too and the bar's links are restored again.
    if (!pList->CanRestoreDeeper())
        return;
    // A popup opens a popup bar, never a tool bar, and never a bar of its own chain.
    if (!pBar->IsKindOf(RUNTIME_CLASS(CWVPPopupBar)) || pList->IsRestoringLinksOf(pBar))
        AfxThrowArchiveException(CArchiveException::badIndex, nullptr);
    SetCommandBar(pBar);
    // Cleared before descending, so a later visit takes the branch for popups already linked.
    m_nLoadedBarId = 0;
    pList->RestoreLinksOf(pBar);
}

void CWVPControlPopup::OnDelayedExpand()
{
    // The popup may have closed before the delay ran out, so its open state is checked again.
    if (m_bPopuped && m_nType == wvpControlPopup && m_pCommandBar &&
        m_pCommandBar->IsKindOf(RUNTIME_CLASS(CWVPPopupBar)))
        static_cast<CWVPPopupBar*>(m_pCommandBar)->ExpandBar();
}
