/*
 * Joins a bar control and a tab manager into the ribbon's tab strip. Mouse clicks and keys end in
 * a change of selection, which asks the ribbon for leave, swaps the visible groups and then
 * reports the change. On a minimised ribbon the strip also acts as a popup control that drops down
 * the selected tab's groups. Most work goes through the parent ribbon, which is looked up at each
 * use and may be absent while the strip is being built or loaded. The accessibility methods number
 * the tabs from 1 and keep 0 for the strip itself.
 */
#include "uilib/ribbon/RibbonControlTab.h"

#include "uilib/commandbars/AccessibleValues.h"
#include "uilib/commandbars/BarExchangeOptions.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/MouseManager.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/ribbon/RibbonBar.h"
#include "uilib/ribbon/RibbonGroup.h"
#include "uilib/ribbon/RibbonGroups.h"
#include "uilib/ribbon/RibbonTab.h"
#include "uilib/ribbon/RibbonTabPopupToolBar.h"
#include "uilib/tabs/TabPaintManager.h"
#include "uilib/foundation/DrawHelpers.h"
#include "uilib/foundation/ImageManager.h"
#include "uilib/foundation/PropExchange.h"

#include <memory>

IMPLEMENT_SERIAL(CWVPRibbonControlTab, CWVPControlPopup, VERSIONABLE_SCHEMA | 0x21)

namespace
{
// The state every tab has for accessibility clients, and what the selected tab adds.
const LONG kTabState = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE;
const LONG kSelectedTabState = STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED;

// Releases a loaded tab unless the strip took it.
struct LoadedTab
{
    CWVPRibbonTab* pTab = nullptr;
    ~LoadedTab()
    {
        // A tab with a manager belongs to the strip, and releasing it here would take away a
        // reference the strip relies on.
        if (pTab && !pTab->GetTabManager())
            pTab->InternalRelease();
    }
};
} // namespace

CWVPRibbonControlTab::CWVPRibbonControlTab() : m_bFocused(FALSE)
{
    m_nId = WVP_ID_RIBBONCONTROLTAB;
    m_nType = wvpControlCustom;
    m_bTemporary = TRUE;
    // Assigned rather than combined, so any flags set by the base constructors are dropped.
    m_dwFlags = WVP_CONTROLFLAG_NOMOVABLE;
    m_bAllowReorder = FALSE;
}

CWVPRibbonControlTab::~CWVPRibbonControlTab()
{
    // Done here rather than left to a base destructor, since virtual calls made while the tabs go
    // still reach this class's overrides.
    DeleteAllItems();
}

CWVPRibbonBar* CWVPRibbonControlTab::GetRibbonBar() const
{
    return m_pParent && m_pParent->IsRibbonBar() ? static_cast<CWVPRibbonBar*>(m_pParent) : nullptr;
}

CWVPRibbonTab* CWVPRibbonControlTab::GetSelectedTab() const
{
    // The cast is unchecked and rests on the strip holding ribbon tabs alone; whatever is inserted
    // must keep to that. With no selection the result is null.
    return static_cast<CWVPRibbonTab*>(GetSelectedItem());
}

CWVPRibbonTab* CWVPRibbonControlTab::GetTab(int index) const
{
    return static_cast<CWVPRibbonTab*>(GetItem(index));
}

void CWVPRibbonControlTab::AttachItem(CWVPRibbonTab* pTab)
{
    // A tab that already has a manager is left where it is, so attaching it twice does not insert
    // it twice.
    if (pTab && !pTab->GetTabManager())
        InsertItem(-1, pTab);
}

// ---- Selection ----

void CWVPRibbonControlTab::SetSelectedItem(CWVPTabManagerItem* item)
{
    CWVPRibbonBar* ribbon = GetRibbonBar();
    // Before the bar has a window there is nothing to lay out or redraw, so the selection is just
    // recorded: the ribbon is not asked and no one is notified.
    if (!ribbon || !ribbon->GetSafeHwnd())
    {
        CWVPTabManager::SetSelectedItem(item);
        return;
    }
    CWVPCommandBarManager* manager = ribbon->GetCommandBars();
    // Runs before the test for an unchanged tab, so clicking the current tab also closes open
    // popups. A minimised ribbon is left out because its popup may be the one showing the groups.
    if (!m_bFocused && item && !ribbon->IsMinimized() && manager)
        manager->ClosePopups();
    if (item == GetSelectedItem())
        return;
    if (manager && manager->GetKeyboardTipsLevel() > 1)
        manager->HideKeyboardTips();
    CWVPRibbonTab* tab = static_cast<CWVPRibbonTab*>(item);
    // Any answer but 0 refuses the change. The old tab and its groups are still in place at this
    // point, so nothing has to be undone.
    if (ribbon->OnTabChanging(tab) != 0)
        return;

    // The groups change under one redraw.
    ribbon->LockRedraw(TRUE);
    // The new tab is passed along because GetSelectedItem still returns the old one until the next
    // line.
    ribbon->RefreshGroupsVisibility(tab);
    CWVPTabManager::SetSelectedItem(item);
    ribbon->OnIdleUpdate();
    ribbon->LockRedraw(FALSE);
    if (ribbon->GetLayoutFlags() & 2)
        ribbon->Redraw();

    // Sent after the redraw lock is released and the selection is stored, so a handler that asks
    // for the selected tab gets the new one. The tab is null when the selection was cleared.
    ribbon->OnTabChanged(tab);
    NotifyOwner(WVP_NOTIFY_EXECUTE);
    if (item)
        AccessibleNotifyWinEvent(EVENT_OBJECT_FOCUS, ribbon->GetSafeHwnd(), m_nId, item->GetIndex() + 1);
}

void CWVPRibbonControlTab::SetFocused(BOOL focused)
{
    // Set before a tab is selected below, because SetSelectedItem leaves popups open while the
    // strip has the focus.
    m_bFocused = focused;
    if (focused && !GetSelectedItem())
        if (CWVPTabManagerItem* first = FindNextFocusable(-1, +1))
            SetSelectedItem(first);
    RedrawControl(nullptr, FALSE);
}

BOOL CWVPRibbonControlTab::ActivateByKeyboard()
{
    SetFocused(TRUE);
    return TRUE;
}

BOOL CWVPRibbonControlTab::HasFocus() const
{
    // The flag alone is not enough: it can outlast the bar's tracking mode, and without tracking
    // the bar is not handling keys.
    return m_bFocused && m_pParent && m_pParent->GetTrackingMode() != 0;
}

BOOL CWVPRibbonControlTab::OnSetSelected(int state)
{
    if (state == m_nSelected)
        return FALSE;
    CWVPRibbonBar* ribbon = GetRibbonBar();
    // On a full ribbon, moving to the strip by keyboard closes any open popup. On a minimised one
    // it stays, since it may be the strip's own groups popup.
    if (CWVPControl::IsKeyboardSelection(state) && ribbon && !ribbon->IsMinimized())
        ribbon->SetPopuped(-1);
    m_nSelected = state;
    if (m_pParent)
        m_pParent->OnControlSelected(state != 0, this);
    if (CWVPControl::IsKeyboardSelection(state))
        SetFocused(TRUE);
    const HWND hwnd = m_pParent ? m_pParent->GetSafeHwnd() : nullptr;
    // Comes after SetFocused, which may just have selected the first tab, so the event names the
    // tab that is now current.
    if (state)
        AccessibleNotifyWinEvent(EVENT_OBJECT_FOCUS, hwnd, m_nId, GetCurSel() + 1);
    else
    {
        SetFocused(FALSE);
        // A point outside the client area hits no tab, so none stays highlighted once the strip is
        // left.
        PerformMouseMove(hwnd, CPoint(-1, -1));
    }
    return TRUE;
}

BOOL CWVPRibbonControlTab::OnHookKeyDown(UINT key)
{
    if (!m_bFocused)
        return FALSE;
    CWVPRibbonBar* ribbon = GetRibbonBar();
    const HWND hwnd = m_pParent ? m_pParent->GetSafeHwnd() : nullptr;
    key = CWVPDrawHelpers::MirrorArrowKey(hwnd, key);
    // The four arrow codes are consecutive (left, up, right, down), so Up hides the key tips too,
    // although it has no case below and is passed on.
    if (key >= VK_LEFT && key <= VK_DOWN && m_pParent)
        m_pParent->HideKeyboardTips();
    switch (key)
    {
    case VK_LEFT:
    case VK_RIGHT: {
        const int step = key == VK_LEFT ? -1 : +1;
        // The tab manager's keys see the key as it came: it mirrors right-to-left strips itself.
        const UINT plain = CWVPDrawHelpers::MirrorArrowKey(hwnd, key);
        // On a right-to-left bar a Left key has become VK_RIGHT above, so the step is +1, and
        // mirroring it again gives the manager VK_LEFT back. When no focusable tab lies that way
        // the result is FALSE and the key is not consumed.
        return FindNextFocusable(GetCurSel(), step) && PerformKeyDown(hwnd, plain);
    }
    case VK_DOWN:
        if (m_pParent)
            m_pParent->SetSelected(m_pParent->GetControls()->GetNext(m_nIndex, +1), 2);
        return TRUE;
    case VK_SPACE:
        // On a full ribbon Space is passed on, whereas Return is consumed even though ShowTabPopup
        // then does nothing.
        if (!ribbon || !ribbon->IsMinimized())
            return FALSE;
        ShowTabPopup(TRUE);
        return TRUE;
    case VK_RETURN:
        ShowTabPopup(TRUE);
        return TRUE;
    default:
        return FALSE;
    }
}

void CWVPRibbonControlTab::OnClick(BOOL keyboard, CPoint pt)
{
    // Keys reach the strip through OnHookKeyDown; a click selects the tab under the point and,
    // on a minimised ribbon, drops its groups down.
    if (keyboard)
        return;
    CWVPTabManagerItem* item = HitTest(pt);
    if (!item)
        return;
    OnItemClick(item);
    CWVPRibbonBar* ribbon = GetRibbonBar();
    // Compared after OnItemClick because the ribbon may have refused the change; the popup would
    // then show the groups of another tab than the one clicked.
    if (ribbon && ribbon->IsMinimized() && item == GetSelectedItem())
        ShowTabPopup(FALSE);
}

// ---- Groups popup of a minimised ribbon ----

void CWVPRibbonControlTab::ShowTabPopup(BOOL keyboard)
{
    CWVPRibbonBar* ribbon = GetRibbonBar();
    if (!ribbon || !GetSelectedTab() || !ribbon->IsMinimized())
        return;
    // An open popup was built for the tab selected at that time. It is closed first, so that the
    // call below builds a new one for the present tab.
    if (ribbon->GetPopuped() == m_nIndex)
        ribbon->SetPopuped(-1);
    ribbon->SetTrackingMode(1, FALSE, FALSE);
    ribbon->SetPopuped(m_nIndex, keyboard);
}

BOOL CWVPRibbonControlTab::IsTabPopupOpen() const
{
    return m_pCommandBar && m_pCommandBar->GetTrackingMode() != 0;
}

CWVPCommandBar* CWVPRibbonControlTab::CreateTabPopupBar(CWVPRibbonTab* pTab)
{
    // The tab's groups dropped under the tab row.
    return new CWVPRibbonTabPopupToolBar(pTab);
}

// Called for opening and closing alike; the result tells whether the requested state was reached.
// Opening is refused without a ribbon, without a selected tab or on a ribbon that is not
// minimised, since the groups are then in view already.
BOOL CWVPRibbonControlTab::OnSetPopup(BOOL open)
{
    CWVPRibbonBar* ribbon = GetRibbonBar();
    CWVPRibbonTab* tab = GetSelectedTab();
    if (open && (!ribbon || !tab || !ribbon->IsMinimized()))
    {
        m_bPopuped = FALSE;
        return FALSE;
    }
    m_bPopuped = open;
    if (open)
    {
        CWVPCommandBar* bar = CreateTabPopupBar(tab);
        SetCommandBar(bar);
        if (bar)
        {
            // The strip took the bar in SetCommandBar, so the reference from its creation is given
            // up here. In the other order the bar could be destroyed before the strip held it.
            bar->InternalRelease();
            bar->SetCommandBars(ribbon->GetCommandBars());
            bar->SetCustomizable(FALSE);
        }
        // A popup that could not be shown resets the flag, so the method returns FALSE and the
        // strip is redrawn as closed.
        if (!bar || !bar->Popup(this, CWVPControl::IsKeyboardSelection(m_nSelected)))
            m_bPopuped = FALSE;
    }
    else if (m_pCommandBar)
        m_pCommandBar->SetTrackingMode(0, TRUE, FALSE);
    RedrawControl(nullptr, FALSE);
    return m_bPopuped == open;
}

BOOL CWVPRibbonControlTab::AdjustExcludeRect(CRect& rc, BOOL)
{
    // The popup overlaps the tab row by one pixel.
    rc.bottom -= 1;
    return TRUE;
}

// ---- Tab manager services ----

void CWVPRibbonControlTab::Reposition()
{
    // Asks for the layout at once, while LayOutLater only tells the ribbon that content was added.
    // Without a window both do nothing.
    CWVPRibbonBar* ribbon = GetRibbonBar();
    if (ribbon && ribbon->GetSafeHwnd())
        ribbon->OnControlsChanged();
}

void CWVPRibbonControlTab::LayOutLater()
{
    CWVPRibbonBar* ribbon = GetRibbonBar();
    if (ribbon && ribbon->GetSafeHwnd())
        ribbon->OnContentAdded();
}

CString CWVPRibbonControlTab::GetItemTooltip(const CWVPTabManagerItem* item) const
{
    const CString tooltip = CWVPTabManager::GetItemTooltip(item);
    return tooltip.IsEmpty() ? item->GetCaption() : tooltip;
}

CWVPTabPaintManager* CWVPRibbonControlTab::GetPaintManager() const
{
    // This is the ribbon's painter for tabs, not the one for controls. It is null off a ribbon, so
    // users such as DrawIcon test it.
    CWVPRibbonBar* ribbon = GetRibbonBar();
    return ribbon ? ribbon->GetTabPaintManager() : nullptr;
}

void CWVPRibbonControlTab::RedrawControl(LPCRECT rect, BOOL animate)
{
    if (CWVPRibbonBar* ribbon = GetRibbonBar())
        ribbon->Redraw(rect, animate);
}

// Answers three questions: with a null item, whether icons are shown at all; with draw FALSE,
// whether this item has an icon to show; otherwise it paints the icon too. Painting needs a size,
// and without one the image is looked up with width 0.
BOOL CWVPRibbonControlTab::DrawIcon(CDC* dc, CPoint point, CWVPTabManagerItem* item, BOOL draw, CSize* size) const
{
    CWVPTabPaintManager* paintManager = GetPaintManager();
    if (!item)
        return paintManager && paintManager->m_bShowIcons;
    if (item->GetImageIndex() == -1 || !paintManager || !paintManager->m_bShowIcons)
        return FALSE;
    CWVPImageManager* images = GetImageManager();
    const int width = size ? size->cx : 0;
    CWVPImageManagerIcon* icon = images ? images->GetImage(UINT(item->GetImageIndex()), width) : nullptr;
    if (!icon)
        return FALSE;
    if (draw && dc && size)
        item->DrawImage(dc, point.x, point.y, point.x + size->cx, point.y + size->cy, icon);
    return TRUE;
}

BOOL CWVPRibbonControlTab::IsMouseLocked() const
{
    CWVPMouseManager* mouse = WVPMouseManagerNA();
    return mouse && mouse->IsLocked();
}

// ---- Copying and state ----

void CWVPRibbonControlTab::Copy(CWVPControl* pSource, BOOL)
{
    CWVPRibbonControlTab* source = DYNAMIC_DOWNCAST(CWVPRibbonControlTab, pSource);
    // Copying the strip onto itself has to stop here, because the tabs are deleted before the
    // source is read.
    if (!source || source == this)
        return;
    CUpdateBatch batch(this);
    DeleteAllItems();
    CWVPRibbonBar* ribbon = GetRibbonBar();
    for (int i = 0; i < source->GetItemCount(); ++i)
    {
        CWVPRibbonTab* from = source->GetTab(i);
        // Created through the source's run-time class, so a derived tab stays one. The tab gets
        // its bars and its place in the strip before Copy fills it.
        CWVPRibbonTab* tab = static_cast<CWVPRibbonTab*>(from->GetRuntimeClass()->CreateObject());
        tab->SetBars(m_pParent, ribbon);
        InsertItem(i, tab);
        tab->Copy(from);
    }
}

void CWVPRibbonControlTab::DoPropExchange(CWVPPropExchange* pPX)
{
    CWVPBarStateEnumerator enumerator(pPX, L"Tab");
    if (pPX->IsStoring())
    {
        POSITION pos = enumerator.GetPosition(DWORD(GetItemCount()), FALSE);
        for (int i = 0; i < GetItemCount(); ++i)
        {
            CWVPPropExchangeSectionRef section(enumerator.GetNext(pos));
            CObject* object = GetTab(i);
            section->ExchangeObjectInstance(object, RUNTIME_CLASS(CWVPRibbonTab));
            GetTab(i)->DoPropExchange(section);
        }
        return;
    }
    CUpdateBatch batch(this);
    // Loading replaces the tabs rather than adding to them. The batch object spans the deletion
    // and all insertions, so they count as one update.
    DeleteAllItems();
    POSITION pos = enumerator.GetPosition(0, FALSE);
    while (pos)
    {
        CWVPPropExchangeSectionRef section(enumerator.GetNext(pos));
        section->m_pOwner = this;
        LoadedTab loaded;
        // Handed to the guard at once: if reading the properties throws, the tab is released
        // instead of leaking. It is attached only after it has been read in full.
        loaded.pTab = static_cast<CWVPRibbonTab*>(WVPCreateSavedObject(section, RUNTIME_CLASS(CWVPRibbonTab)));
        loaded.pTab->DoPropExchange(section);
        AttachItem(loaded.pTab);
    }
}

// ---- Accessibility ----

CWVPRibbonTab* CWVPRibbonControlTab::AccessibleTab(const VARIANT& varChild, HRESULT* hr) const
{
    // Null has two meanings, so callers check hr first. With three tabs, 0 gives S_OK and null for
    // the strip, 3 gives the last tab, and 4 or -1 gives E_INVALIDARG.
    const LONG child = WVPGetChildIndex(varChild);
    *hr = child >= 0 && child <= GetItemCount() ? S_OK : E_INVALIDARG;
    return child >= 1 && child <= GetItemCount() ? GetTab(child - 1) : nullptr;
}

HRESULT CWVPRibbonControlTab::GetAccessibleChildCount(LONG* pcountChildren)
{
    if (!pcountChildren)
        return E_INVALIDARG;
    *pcountChildren = GetItemCount();
    return S_OK;
}

HRESULT CWVPRibbonControlTab::GetAccessibleChild(VARIANT, IDispatch** ppdispChild)
{
    if (!ppdispChild)
        return E_INVALIDARG;
    // The tabs are simple elements of the strip.
    *ppdispChild = nullptr;
    // S_FALSE with a null pointer tells the client to go on asking the strip about this child by
    // its number.
    return S_FALSE;
}

HRESULT CWVPRibbonControlTab::GetAccessibleName(VARIANT varChild, BSTR* pszName)
{
    HRESULT hr;
    CWVPRibbonTab* tab = AccessibleTab(varChild, &hr);
    if (FAILED(hr) || !pszName)
        return E_INVALIDARG;
    if (!tab)
        return CWVPControlPopup::GetAccessibleName(varChild, pszName);
    // A screen reader should not read out the mnemonic mark: "&Home" is reported as "Home".
    const CString name = CWVPPaintManager::StripMnemonics(tab->GetCaption());
    *pszName = ::SysAllocStringLen(name, UINT(name.GetLength()));
    return S_OK;
}

HRESULT CWVPRibbonControlTab::GetAccessibleRole(VARIANT varChild, VARIANT* pvarRole)
{
    HRESULT hr;
    CWVPRibbonTab* tab = AccessibleTab(varChild, &hr);
    if (FAILED(hr) || !pvarRole)
        return E_INVALIDARG;
    WVPSetAccessibleI4(pvarRole, tab ? ROLE_SYSTEM_PAGETAB : ROLE_SYSTEM_PAGETABLIST);
    return S_OK;
}

HRESULT CWVPRibbonControlTab::GetAccessibleState(VARIANT varChild, VARIANT* pvarState)
{
    HRESULT hr;
    CWVPRibbonTab* tab = AccessibleTab(varChild, &hr);
    if (FAILED(hr) || !pvarState)
        return E_INVALIDARG;
    LONG state = 0;
    if (tab)
    {
        state = kTabState;
        // Follows the selection alone: the current tab is reported as focused even when the
        // keyboard is elsewhere.
        if (tab == GetSelectedItem())
            state |= kSelectedTabState;
        if (!tab->IsVisible())
            state |= STATE_SYSTEM_INVISIBLE;
    }
    else
    {
        state = STATE_SYSTEM_FOCUSABLE;
        // IsWindowVisible also looks at the parent windows, so a strip in a hidden frame is
        // reported as invisible.
        const BOOL barVisible = m_pParent && ::IsWindowVisible(m_pParent->GetSafeHwnd());
        if (!barVisible || !IsVisible(0))
            state |= STATE_SYSTEM_INVISIBLE;
    }
    WVPSetAccessibleI4(pvarState, state);
    return S_OK;
}

HRESULT CWVPRibbonControlTab::GetAccessibleDefaultAction(VARIANT varChild, BSTR* pszDefaultAction)
{
    HRESULT hr;
    CWVPRibbonTab* tab = AccessibleTab(varChild, &hr);
    if (FAILED(hr) || !pszDefaultAction)
        return E_INVALIDARG;
    if (!tab)
        return CWVPControlPopup::GetAccessibleDefaultAction(varChild, pszDefaultAction);
    *pszDefaultAction = ::SysAllocString(L"Switch");
    return S_OK;
}

HRESULT CWVPRibbonControlTab::AccessibleSelect(LONG flagsSelect, VARIANT varChild)
{
    HRESULT hr;
    CWVPRibbonTab* tab = AccessibleTab(varChild, &hr);
    if (FAILED(hr))
        return hr;
    if (!tab)
        return CWVPControlPopup::AccessibleSelect(flagsSelect, varChild);
    SetCurSel(tab->GetIndex());
    return S_OK;
}

HRESULT CWVPRibbonControlTab::AccessibleDoDefaultAction(VARIANT varChild)
{
    HRESULT hr;
    CWVPRibbonTab* tab = AccessibleTab(varChild, &hr);
    if (FAILED(hr))
        return hr;
    if (!tab)
        return CWVPControlPopup::AccessibleDoDefaultAction(varChild);
    tab->Select();
    return S_OK;
}

HRESULT CWVPRibbonControlTab::AccessibleLocation(LONG* pxLeft, LONG* pyTop, LONG* pcxWidth, LONG* pcyHeight,
                                                 VARIANT varChild)
{
    HRESULT hr;
    CWVPRibbonTab* tab = AccessibleTab(varChild, &hr);
    if (FAILED(hr) || !pxLeft || !pyTop || !pcxWidth || !pcyHeight)
        return E_INVALIDARG;
    *pxLeft = *pyTop = *pcxWidth = *pcyHeight = 0;
    const HWND hwnd = m_pParent ? m_pParent->GetSafeHwnd() : nullptr;
    // A hidden strip is no error: the client gets S_OK with the empty rectangle set above.
    if (!hwnd || !IsVisible(0))
        return S_OK;
    // Both rectangles are in client coordinates of the bar. The two corners are converted in one
    // call, which lets Windows keep left and right in order on a mirrored window.
    CRect rc = tab ? tab->GetRect() : GetRect();
    ::MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&rc), 2);
    *pxLeft = rc.left;
    *pyTop = rc.top;
    *pcxWidth = rc.Width();
    *pcyHeight = rc.Height();
    return S_OK;
}

HRESULT CWVPRibbonControlTab::AccessibleHitTest(LONG xLeft, LONG yTop, VARIANT* pvarChild)
{
    if (!pvarChild)
        return E_INVALIDARG;
    ::VariantInit(pvarChild);
    const HWND hwnd = m_pParent ? m_pParent->GetSafeHwnd() : nullptr;
    if (!hwnd)
        return S_FALSE;
    CPoint pt(xLeft, yTop);
    ::ScreenToClient(hwnd, &pt);
    CRect client;
    ::GetClientRect(hwnd, &client);
    // The strip's rectangle may reach past the visible client area, so the point has to lie in
    // both.
    if (!client.PtInRect(pt) || !GetRect().PtInRect(pt))
        return S_FALSE;
    CWVPTabManagerItem* item = HitTest(pt);
    // The tab at index 2 is reported as child 3; a point on the strip beside the tabs gives the
    // strip itself.
    WVPSetAccessibleI4(pvarChild, item ? item->GetIndex() + 1 : CHILDID_SELF);
    return S_OK;
}
