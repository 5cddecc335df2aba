/*
 * Holds the ordered controls of one command bar and creates, converts, copies, searches and saves
 * them. Controls arrive from a type code, a menu item, a clone or a saved state, and
 * OnControlAdded then renumbers them and informs the parent bar. A control's stored index has to
 * match its place in the vector, because removal and keyboard-style stepping depend on it. The
 * list owns one reference to each control it holds. It can also own a second collection, the
 * originals, which serves as the baseline for detecting changes and is copied and saved along with
 * it.
 */
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/BarExchangeOptions.h"
#include "uilib/commandbars/CommandBarList.h"
#include "uilib/commandbars/ControlGallery.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/ControlAction.h"
#include "uilib/commandbars/ControlActions.h"
#include "uilib/commandbars/ControlButton.h"
#include "uilib/commandbars/ControlEdit.h"
#include "uilib/commandbars/ControlComboBox.h"
#include "uilib/commandbars/ControlPopup.h"
#include "uilib/commandbars/MenuWalkStep.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/commandbars/SpecialControlFactory.h"
#include "uilib/foundation/PropExchange.h"
#include "uilib/foundation/ResourceManager.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CWVPControls, CCmdTarget)
IMPLEMENT_DYNCREATE(CWVPOriginalControls, CWVPControls)

namespace
{
const int kLibraryFirst = 9100;
const int kLibraryLast = 9299;
const int kWorkspaceFirst = 35000;
const int kWorkspaceLast = 35003;

// The decimal number at the start of a text (digits only; 0 when there are none).
int ParseDecimal(const CString& text)
{
    long long value = 0;
    // The sum is 64-bit and the loop stops once it reaches 0x7FFFFFFF, so a long run of digits
    // cannot overflow and is cut to the largest int. A text such as "1204abc" gives 1204.
    for (int i = 0; i < text.GetLength() && text[i] >= L'0' && text[i] <= L'9' && value < 0x7FFFFFFF; ++i)
        value = value * 10 + (text[i] - L'0');
    return int(std::min(value, 0x7FFFFFFFLL));
}

BOOL IsPopupKind(int type)
{
    return type == wvpControlPopup || type == wvpControlButtonPopup || type == wvpControlSplitButtonPopup;
}
} // namespace

CWVPControls::CWVPControls()
    : m_pParent(nullptr), m_pCommandBars(nullptr), m_pOriginal(nullptr), m_bOriginal(FALSE), m_szSeparator(0, 0),
      m_nRowSpacing(0), m_pLayoutDC(nullptr)
{
}

CWVPControls::~CWVPControls()
{
    RemoveAll();
    // Controls the collection keeps are released with it.
    std::vector<CWVPControl*> kept;
    kept.swap(m_controls);
    for (CWVPControl* pControl : kept)
    {
        // Detached before the release, so that a control someone else still references does not
        // point back to a destroyed list.
        pControl->AttachTo(nullptr, 0);
        pControl->SetParent(nullptr);
        pControl->InternalRelease();
    }
    ReleaseOriginalControls();
}

CWVPControl* CWVPControls::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_controls[index] : nullptr;
}

void CWVPControls::SetParent(CWVPCommandBar* pBar)
{
    m_pParent = pBar;
    if (!m_controls.empty())
        RefreshIndexes();
}

CWVPCommandBarManager* CWVPControls::GetCommandBars() const
{
    // The parent bar's manager takes precedence. The list's own pointer serves collections that
    // have no bar, such as duplicates and originals.
    return m_pParent ? m_pParent->GetCommandBars() : m_pCommandBars;
}

// Takes over the caller's reference without adding one; the callers here pass a newly made
// collection or null. The collection held before is released.
void CWVPControls::SetOriginalControls(CWVPOriginalControls* pOriginal)
{
    if (m_pOriginal)
        m_pOriginal->InternalRelease();
    m_pOriginal = pOriginal;
}

void CWVPControls::RefreshIndexes()
{
    RenumberFrom(0);
}

void CWVPControls::RenumberFrom(int first)
{
    for (size_t i = size_t(std::max(first, 0)); i < m_controls.size(); ++i)
    {
        m_controls[i]->AttachTo(this, int(i));
        m_controls[i]->SetParent(m_pParent);
    }
    // The bar is told even when the loop had nothing to renumber, as after the last control was
    // removed.
    if (m_pParent)
        m_pParent->OnControlsReset();
}

void CWVPControls::OnControlAdded(CWVPControl* pControl)
{
    // The controls before the new one keep their places: a list filled one control at a time is
    // numbered in linear time.
    const int index = pControl->GetIndex();
    // The short path is taken only if the control really sits where its index says. Otherwise the
    // index proves nothing about the others and the whole list is renumbered.
    if (pControl->GetControls() == this && index >= 0 && index < GetCount() && m_controls[index] == pControl)
        RenumberFrom(index);
    else
        RefreshIndexes();
}

void CWVPControls::OnControlRemoved(CWVPControl* pControl)
{
    // The control was at its index until it left: the ones after it move up.
    const int index = pControl->GetControls() == this ? pControl->GetIndex() : 0;
    // Detaching resets the control's index, which is why it was read first. By now the control has
    // already been erased from the vector.
    pControl->AttachTo(nullptr, 0);
    pControl->OnRemoved();
    pControl->SetParent(nullptr);
    // Removing index 2 of five controls leaves four, and the old 3 and 4 become 2 and 3.
    RenumberFrom(std::min(index, GetCount()));
}

BOOL CWVPControls::IsControlKept(CWVPControl*)
{
    // A TRUE answer makes Remove and RemoveAll leave the control in the list; this collection
    // never gives one.
    return FALSE;
}

BOOL CWVPControls::ShouldSaveControl(CWVPControl* pControl)
{
    // Temporary controls, such as the items of a window list, are generated again at layout, so
    // storing them would bring them back twice.
    return !pControl->IsTemporary();
}

CWVPControl* CWVPControls::Insert(CWVPControl* pControl, int before)
{
    if (!pControl)
        return nullptr;
    // Any position outside the list means the end, which is why callers pass -1 to append.
    if (before < 0 || before > GetCount())
        before = GetCount();
    m_controls.insert(m_controls.begin() + before, pControl);
    // The index must be set before OnControlAdded, which uses it to renumber only from this
    // control on.
    pControl->AttachTo(this, before);
    OnControlAdded(pControl);
    return pControl;
}

CWVPControl* CWVPControls::AddControl(CWVPControl* pControl, int id, LPCWSTR parameter, int before, BOOL temporary)
{
    if (!pControl)
        return nullptr;
    pControl->SetParameter(parameter ? parameter : L"");
    pControl->SetTemporary(temporary);
    // A control that brings its own action keeps it, and the id argument is then not used.
    // Otherwise an action already registered for the id is shared. A new one is created only if
    // the manager has actions enabled and the id lies within 1 to kLastActionId and outside both
    // reserved ranges; in the remaining cases the control just carries the id. With no registered
    // action, 35000, the id of the window list, takes that last way.
    if (!pControl->GetAction())
    {
        CWVPCommandBarManager* manager = GetCommandBars();
        CWVPControlAction* existing = manager ? manager->FindAction(id) : nullptr;
        if (existing)
            pControl->SetAction(existing);
        else if (!manager || !manager->IsActionsEnabled() || id < 1 || id > CWVPControlActions::kLastActionId ||
                 (id >= kLibraryFirst && id <= kLibraryLast) || (id >= kWorkspaceFirst && id <= kWorkspaceLast))
            pControl->SetID(id);
        else
            pControl->SetAction(manager->CreateAction(id));
    }
    return Insert(pControl, before);
}

// Returns a control that is not yet in any list and whose reference belongs to the caller, or null
// for a type outside the known range.
CWVPControl* CWVPControls::CreateControl(int type, int id, LPCWSTR caption, BOOL fromMenu)
{
    if (type < wvpControlButton || type > wvpControlRadioButton)
        return nullptr;
    if (IsPopupKind(type))
    {
        CWVPControlPopup* pPopup = CWVPControlPopup::CreatePopupControl(type);
        return pPopup;
    }
    // Asked before the plain classes below, so a special control can take the place of an ordinary
    // edit, combo box or button.
    if (CWVPControl* pSpecial = WVPCreateSpecialControl(type, id, caption, fromMenu))
        return pSpecial;
    if (type == wvpControlEdit)
        return static_cast<CWVPControl*>(RUNTIME_CLASS(CWVPControlEdit)->CreateObject());
    if (type == wvpControlComboBox)
        return static_cast<CWVPControl*>(RUNTIME_CLASS(CWVPControlComboBox)->CreateObject());
    if (type == wvpControlGallery)
        return static_cast<CWVPControl*>(RUNTIME_CLASS(CWVPControlGallery)->CreateObject());
    // Every remaining type shares the button class and differs only by the type code set here.
    CWVPControl* pControl = static_cast<CWVPControl*>(RUNTIME_CLASS(CWVPControlButton)->CreateObject());
    pControl->SetType(type);
    return pControl;
}

CWVPControl* CWVPControls::AddByType(int type, int id, LPCWSTR parameter, int before, BOOL temporary)
{
    if (type < wvpControlButton || type > wvpControlRadioButton)
        return nullptr;
    CWVPControl* pControl = CreateControl(type, id, nullptr, FALSE);
    if (IsPopupKind(type))
    {
        CWVPControlPopup* pPopup = static_cast<CWVPControlPopup*>(pControl);
        CWVPCommandBar* pBar = nullptr;
        CMenu menu;
        // For a popup, a positive id may also name a menu resource. The first top-level entry of
        // that menu gives the caption and its submenu fills the bar. If no such menu loads, the
        // popup gets an empty bar.
        if (id > 0 && WVPResourceManager()->LoadMenu(&menu, UINT(id)))
        {
            CMenu* pSub = CMenu::FromHandle(::GetSubMenu(menu.GetSafeHmenu(), 0));
            CString caption;
            WVPResourceManager()->GetMenuString(&menu, 0, caption, MF_BYPOSITION);
            CWVPCommandBarManager* manager = GetCommandBars();
            const HWND site = manager ? manager->GetSite() : (m_pParent ? m_pParent->GetOwnerSite() : nullptr);
            if (site)
            {
                CREATE_BAR_NOTIFY notify = {};
                notify.popup = TRUE;
                notify.caption = caption;
                notify.id = id;
                // The site window may supply the bar itself. It is accepted only if the message
                // returns nonzero and the object is a CWVPCommandBar; otherwise a standard popup
                // bar is made below.
                if (::SendMessageW(site, WVP_WM_CREATEPOPUPBAR, 0, LPARAM(&notify)) && notify.pCreated &&
                    notify.pCreated->IsKindOf(RUNTIME_CLASS(CWVPCommandBar)))
                    pBar = static_cast<CWVPCommandBar*>(notify.pCreated);
            }
            if (!pBar)
                pBar = CWVPPopupBar::CreatePopupBar(manager);
            pPopup->SetCaption(caption);
            if (pSub && pSub->GetSafeHmenu())
                pBar->LoadMenu(pSub, TRUE);
        }
        if (!pBar)
            pBar = CWVPPopupBar::CreatePopupBar(GetCommandBars());
        pPopup->SetCommandBar(pBar);
        // Gives up the reference from the bar's creation now that the popup has the bar.
        pBar->InternalRelease();
    }
    pControl->SetType(type);
    return AddControl(pControl, id, parameter, before, temporary);
}

CWVPControl* CWVPControls::AddClone(CWVPControl* pSource, int before, BOOL recursive)
{
    if (!pSource)
        return nullptr;
    CWVPControl* pControl = static_cast<CWVPControl*>(pSource->GetRuntimeClass()->CreateObject());
    if (!pControl)
        return nullptr;
    // Inserted before copying, so that the clone already has its list, index and parent bar while
    // Copy runs.
    Insert(pControl, before);
    pControl->Copy(pSource, recursive);
    return pControl;
}

// Turns one entry of a Win32 menu into a control at the end of the list. The site window is
// consulted before creation and informed afterwards, and submenus are loaded into a popup bar of
// their own. Returns null for an entry whose id is WVP_ID_NOCONTROL or whose control cannot be
// created.
CWVPControl* CWVPControls::AddMenuItem(CMenu* pMenu, int position)
{
    const HMENU hMenu = pMenu->GetSafeHmenu();
    HMENU hSub = ::GetSubMenu(hMenu, position);
    int id = hSub ? 0 : int(::GetMenuItemID(hMenu, position));
    if (!hSub && UINT(id) == WVP_ID_NOCONTROL)
        return nullptr;
    MENUITEMINFOW info = {sizeof info};
    info.fMask = MIIM_ID;
    // GetMenuItemID returns -1 for an entry that opens a submenu, so the id of such an entry has
    // to be read this way. It stays 0 if the call fails.
    if (hSub && ::GetMenuItemInfoW(hMenu, UINT(position), TRUE, &info))
        id = int(info.wID);
    if (UINT(id) == WVP_ID_NOCONTROL)
        return nullptr;
    // Queried by position, so the result compares directly with the entry's place; a disabled
    // default item counts too.
    const BOOL isDefault = int(::GetMenuDefaultItem(hMenu, TRUE, GMDI_USEDISABLED)) == position;

    CString caption;
    WVPResourceManager()->GetMenuString(pMenu, UINT(position), caption, MF_BYPOSITION);
    if (hSub)
    {
        // The caption of a submenu can carry its id after a tab: "&View\t1200" becomes the caption
        // "&View" with id 1200. If no number or a zero follows, the caption stays whole and the id
        // is unchanged.
        const int tab = caption.Find(L'\t');
        if (tab >= 1)
        {
            const int number = ParseDecimal(caption.Mid(tab + 1));
            if (number != 0)
            {
                id = number;
                caption = caption.Left(tab);
            }
        }
    }

    CWVPCommandBarManager* manager = GetCommandBars();
    const HWND site = manager ? manager->GetSite() : (m_pParent ? m_pParent->GetOwnerSite() : nullptr);
    int type = hSub ? wvpControlPopup : wvpControlButton;
    int style = 0;
    CREATE_CONTROL_NOTIFY notify = {};
    CWVPControl* pControl = nullptr;
    if (site)
    {
        notify.id = id;
        notify.toolBar = FALSE;
        notify.index = position;
        notify.pMenu = pMenu;
        notify.pCommandBar = m_pParent;
        notify.caption = caption;
        notify.controlType = type;
        notify.buttonStyle = style;
        // Changes made by the site count only if it returns nonzero. A control it hands over is
        // used as it is, and the creation of a control and a popup bar below is skipped.
        if (::SendMessageW(site, WVP_WM_BEFORECREATECONTROL, 0, LPARAM(&notify)))
        {
            type = notify.controlType;
            caption = notify.caption ? notify.caption : L"";
            style = notify.buttonStyle;
            id = notify.id;
            pControl = notify.pControl;
        }
    }
    if (!pControl)
    {
        pControl = CreateControl(type, id, caption, TRUE);
        if (!pControl)
            return nullptr;
        if (IsPopupKind(type))
        {
            const CString stripped = CWVPPaintManager::StripMnemonics(caption);
            CWVPCommandBar* pBar = nullptr;
            if (site)
            {
                CREATE_BAR_NOTIFY barNotify = {};
                barNotify.popup = TRUE;
                barNotify.caption = stripped;
                barNotify.id = id;
                if (::SendMessageW(site, WVP_WM_CREATEPOPUPBAR, 0, LPARAM(&barNotify)) && barNotify.pCreated &&
                    barNotify.pCreated->IsKindOf(RUNTIME_CLASS(CWVPCommandBar)))
                {
                    pBar = static_cast<CWVPCommandBar*>(barNotify.pCreated);
                    if (barNotify.caption)
                        caption = barNotify.caption;
                }
            }
            if (!pBar)
                pBar = CWVPPopupBar::CreatePopupBar(manager);
            pBar->SetTitle(stripped);
            // An entry can be a popup without a submenu when the site changed its type. Its id is
            // then tried as a menu resource, and the first submenu found there fills the bar.
            if (hSub)
                pBar->LoadMenu(CMenu::FromHandle(hSub), FALSE);
            else if (id != 0)
            {
                CMenu menu;
                if (WVPResourceManager()->LoadMenu(&menu, UINT(id)))
                    if (HMENU first = ::GetSubMenu(menu.GetSafeHmenu(), 0))
                        pBar->LoadMenu(CMenu::FromHandle(first), FALSE);
            }
            static_cast<CWVPControlPopup*>(pControl)->SetCommandBar(pBar);
            pBar->InternalRelease();
        }
    }
    pControl->SetType(type);
    // The comparison avoids asking the parent for a new layout when the style stays the same.
    if (style != pControl->GetOwnStyle())
    {
        pControl->SetStyle(style);
        pControl->DelayLayoutParent();
    }
    if (!pControl->GetAction())
    {
        CWVPControlAction* action = manager ? manager->FindAction(id) : nullptr;
        // Ids of 0 and from 0x0FFFFFFF up get no new action; without an action the control holds
        // the id and caption itself.
        if (!action && manager && manager->IsActionsEnabled() && id != 0 && id < 0x0FFFFFFF)
            action = manager->CreateAction(id);
        if (action)
        {
            // An action is shared by the controls with its id, so only an empty caption is filled
            // in. The first menu entry names the action and later ones do not rename it.
            if (action->GetOwnCaption().IsEmpty())
                action->SetCaption(caption);
            // The shortcut after the tab would be lost with the caption's cut: the action keeps it.
            const int tab = caption.Find(L'\t');
            if (tab >= 0 && action->GetShortcutText().IsEmpty())
                action->SetShortcutText(caption.Mid(tab + 1));
            pControl->SetAction(action);
        }
        else
        {
            pControl->SetID(id);
            pControl->SetCaption(caption);
        }
    }
    if (isDefault)
        pControl->SetDefaultItem(TRUE);
    m_controls.push_back(pControl);
    pControl->AttachTo(this, GetCount() - 1);
    OnControlAdded(pControl);
    if (site)
    {
        // Sent after the insertion, so the handler sees the control with its final id, index and
        // parent bar.
        notify.pControl = pControl;
        ::SendMessageW(site, WVP_WM_AFTERCREATECONTROL, 0, LPARAM(&notify));
    }
    return pControl;
}

CWVPControl* CWVPControls::SetControlType(CWVPControl* pControl, int type)
{
    if (!pControl)
        return nullptr;
    // The popup kinds differ only in their type code here, so the same object and its bar are
    // kept.
    if (IsPopupKind(pControl->GetType()) && IsPopupKind(type))
    {
        pControl->SetType(type);
        return pControl;
    }
    // Other changes need an object of a different class. It is added right behind the old control
    // and slides into its place when that one goes: with the old control at 3, the new one starts
    // at 4 and ends at 3. Callers must continue with the returned pointer, as the old control
    // loses the list's reference.
    CWVPControl* pNew = AddByType(type, 0, L"", pControl->GetIndex() + 1);
    if (!pNew)
        return nullptr;
    pNew->Copy(pControl, FALSE);
    // Set again after Copy, so that the requested type holds whatever was taken over from the old
    // control.
    pNew->SetType(type);
    Remove(pControl);
    return pNew;
}

CWVPControl* CWVPControls::SetControlTypeAt(int index, int type)
{
    return SetControlType(GetAt(index), type);
}

void CWVPControls::Remove(CWVPControl* pControl)
{
    if (!pControl || pControl->GetControls() != this)
        return;
    // The selection is an index, so it is dropped while that index still refers to this control;
    // after the removal it would point at the next one.
    if (m_pParent && m_pParent->GetSelected() == pControl->GetIndex())
        m_pParent->SetSelected(-1);
    const int index = pControl->GetIndex();
    if (index < 0 || index >= GetCount() || m_controls[index] != pControl || IsControlKept(pControl))
        return;
    m_controls.erase(m_controls.begin() + index);
    OnControlRemoved(pControl);
    // The release comes last because it may destroy the control, which OnControlRemoved still
    // uses.
    pControl->InternalRelease();
}

CWVPControl* CWVPControls::FindDuplicate(CWVPControl* pControl) const
{
    if (!pControl)
        return nullptr;
    // Id, type and class all have to agree. The control passed in is not excluded, so it can match
    // itself if it belongs to this list.
    for (CWVPControl* pOther : m_controls)
        if (pOther->GetID() == pControl->GetID() && pOther->IsVisible(WVP_HIDE_WRAP) &&
            pOther->GetType() == pControl->GetType() && pOther->GetRuntimeClass() == pControl->GetRuntimeClass())
            return pOther;
    return nullptr;
}

void CWVPControls::RemoveAll()
{
    // Going backwards keeps the lower indexes valid while erasing and leaves little to renumber
    // after each removal.
    for (int i = GetCount() - 1; i >= 0; --i)
    {
        CWVPControl* pControl = m_controls[i];
        if (IsControlKept(pControl))
            continue;
        m_controls.erase(m_controls.begin() + i);
        // Collections that track their controls (the ribbon's groups) hear of each one.
        OnControlRemoved(pControl);
        pControl->InternalRelease();
    }
    RefreshIndexes();
}

CWVPControl* CWVPControls::FindControl(int type, int id, BOOL visibleOnly, BOOL recursive) const
{
    for (CWVPControl* pControl : m_controls)
    {
        // A type of 0 and an id of -1 match everything. The search goes depth first: a control is
        // tested before the contents of its bar, and those before its next sibling.
        if ((type == 0 || pControl->GetType() == type) && (!visibleOnly || pControl->IsVisible(0)) &&
            (id == -1 || pControl->GetID() == id))
            return pControl;
        CWVPCommandBar* pBar = recursive ? pControl->GetCommandBar() : nullptr;
        if (!pBar)
            continue;
        // A menu met again on the way down is searched already.
        CWVPMenuWalkStep step(pBar);
        if (step.Entered())
            if (CWVPControl* found = pBar->GetControls()->FindControl(type, id, visibleOnly, TRUE))
                return found;
    }
    return nullptr;
}

CWVPControl* CWVPControls::HitTest(CPoint pt) const
{
    for (CWVPControl* pControl : m_controls)
        if (pControl->IsVisible(0) && pControl->GetRect().PtInRect(pt))
            return pControl;
    return nullptr;
}

int CWVPControls::GetVisibleCount(BOOL all) const
{
    int count = 0;
    for (CWVPControl* pControl : m_controls)
        if (pControl->IsVisible(all ? 0 : WVP_HIDE_WRAP))
            ++count;
    return count;
}

CWVPControl* CWVPControls::GetVisibleAt(int n, BOOL all) const
{
    // The counter drops only for visible controls, because the test before it must succeed first.
    // With a hidden control followed by two visible ones, n = 1 returns the third.
    for (CWVPControl* pControl : m_controls)
        if (pControl->IsVisible(all ? 0 : WVP_HIDE_WRAP) && n-- == 0)
            return pControl;
    return nullptr;
}

// Finds the next control that can be stepped to, wrapping around at most once. An index of -1
// starts outside the list: at the first control going forward, at the last going backward. Returns
// -1 if nothing qualifies from there or the list is empty.
int CWVPControls::GetNext(int index, int direction, BOOL skipFlag2, BOOL skipTemporary, BOOL narrowMask) const
{
    const int count = GetCount();
    if (count == 0)
        return -1;
    const BOOL fromOutside = index == -1;
    int i = index + direction;
    if (index == -1 && direction < 0)
        i = count - 1;
    // Only a direction of 0 leads here.
    if (i == index)
        return i;
    BOOL wrapped = FALSE;
    const DWORD mask = narrowMask ? WVP_HIDE_SCROLL : (WVP_HIDE_SCROLL | WVP_HIDE_EXPAND);
    for (int steps = 0; steps <= count + 1; ++steps, i += direction)
    {
        if (i >= count)
        {
            // A search from outside has seen the whole list when it runs off the far end, so it
            // stops. One that began at a control goes on from the other side: in a list of four,
            // from 3 going forward, it tries 0, 1 and 2.
            if ((fromOutside && direction > 0) || wrapped)
                return -1;
            wrapped = TRUE;
            i = 0;
        }
        else if (i < 0)
        {
            if ((fromOutside && direction < 0) || wrapped)
                return -1;
            wrapped = TRUE;
            i = count - 1;
        }
        // Back at the start with no other candidate, so the position stays; the starting control
        // itself is not tested.
        if (i == index)
            return index;
        const CWVPControl* pControl = m_controls[i];
        if (!pControl->IsVisible(mask))
            continue;
        if (skipFlag2 && (pControl->GetFlags() & WVP_CONTROLFLAG_SKIPFOCUS))
            continue;
        if (skipTemporary && pControl->IsTemporary())
            continue;
        return i;
    }
    return -1;
}

BOOL CWVPControls::IsEqual(CWVPControls* pOther) const
{
    size_t i = 0, j = 0;
    for (;;)
    {
        // Temporary controls are skipped on both sides, so a list A, temporary, B equals a list A,
        // B.
        while (i < m_controls.size() && m_controls[i]->IsTemporary())
            ++i;
        while (j < pOther->m_controls.size() && pOther->m_controls[j]->IsTemporary())
            ++j;
        const BOOL endA = i >= m_controls.size(), endB = j >= pOther->m_controls.size();
        // Equal only if both lists run out together; one with a control left over differs.
        if (endA || endB)
            return endA && endB;
        if (!m_controls[i]->Compare(pOther->m_controls[j]))
            return FALSE;
        ++i;
        ++j;
    }
}

BOOL CWVPControls::IsChanged() const
{
    // A list without originals has nothing to compare with and counts as changed.
    return !m_pOriginal || !IsEqual(m_pOriginal);
}

void CWVPControls::Copy(CWVPControls* pSource, BOOL recursive)
{
    // The source must be a different collection, since this one is emptied before the source is
    // read.
    RemoveAll();
    for (CWVPControl* pControl : pSource->m_controls)
        if (!pControl->IsTemporary())
            AddClone(pControl, -1, recursive);
    // The originals are duplicated rather than shared, because each collection releases its own.
    SetOriginalControls(pSource->m_pOriginal
                            ? static_cast<CWVPOriginalControls*>(pSource->m_pOriginal->Duplicate(recursive))
                            : nullptr);
}

CWVPControls* CWVPControls::Duplicate(BOOL recursive)
{
    CWVPControls* pCopy = static_cast<CWVPControls*>(GetRuntimeClass()->CreateObject());
    // The copy has no parent bar yet, so it needs the manager directly before controls are cloned
    // into it. The caller owns the returned collection.
    pCopy->m_pCommandBars = GetCommandBars();
    for (CWVPControl* pControl : m_controls)
        if (!pControl->IsTemporary())
            pCopy->AddClone(pControl, -1, recursive);
    if (m_pOriginal)
        pCopy->SetOriginalControls(static_cast<CWVPOriginalControls*>(m_pOriginal->Duplicate(recursive)));
    return pCopy;
}

// Takes the present controls, without the temporary ones, as the new baseline for IsChanged. They
// are cloned recursively, and any earlier baseline is released.
void CWVPControls::CreateOriginalControls()
{
    CWVPOriginalControls* pOriginal = new CWVPOriginalControls;
    pOriginal->m_pCommandBars = GetCommandBars();
    for (CWVPControl* pControl : m_controls)
        if (!pControl->IsTemporary())
            pOriginal->AddClone(pControl, -1, TRUE);
    SetOriginalControls(pOriginal);
}

namespace
{
// Schema from which a collection saves its original and customised controls.
const UINT kSchemaOriginalControls = 3;

// Releases a loaded object unless it was handed on.
struct LoadedControl
{
    CWVPControl* pControl = nullptr;
    ~LoadedControl()
    {
        if (pControl)
            pControl->InternalRelease();
    }
};
} // namespace

void CWVPControls::DoPropExchange(CWVPPropExchange* pPX)
{
    const BAR_EXCHANGE_OPTIONS* options = WVPGetBarExchangeOptions(pPX);
    CWVPBarStateEnumerator enumerator(pPX, L"Control");
    if (pPX->IsStoring())
    {
        std::vector<CWVPControl*> saved;
        for (CWVPControl* pControl : m_controls)
            if (ShouldSaveControl(pControl))
                saved.push_back(pControl);
        // The controls were filtered first because the enumerator has to be given the exact number
        // of sections when storing.
        POSITION pos = enumerator.GetPosition(DWORD(saved.size()), FALSE);
        for (CWVPControl* pControl : saved)
        {
            CWVPPropExchangeSectionRef section(enumerator.GetNext(pos));
            CObject* pObject = pControl;
            // The object's class is stored ahead of its properties, so that loading can create the
            // right object before reading into it.
            section->ExchangeObjectInstance(pObject, RUNTIME_CLASS(CWVPControl));
            pControl->DoPropExchange(section);
        }
        BOOL original = options && options->bSaveOriginalControls && m_pOriginal;
        // The flag is stored even when it is FALSE, since loading reads it to decide whether a
        // section follows.
        WVPExchangeBool(pPX, L"OriginalControls", original, FALSE);
        if (original)
        {
            CWVPPropExchangeSectionRef section(pPX->GetSection(L"OriginalControls"));
            m_pOriginal->DoPropExchange(section);
        }
        BOOL customized = FALSE;
        WVPExchangeBool(pPX, L"CustomizedControls", customized, FALSE);
        return;
    }
    CWVPMenuLoadLevel level;
    RemoveAll();
    POSITION pos = enumerator.GetPosition(0, FALSE);
    while (pos)
    {
        CWVPPropExchangeSectionRef section(enumerator.GetNext(pos));
        LoadedControl loaded;
        loaded.pControl = static_cast<CWVPControl*>(WVPCreateSavedObject(section, RUNTIME_CLASS(CWVPControl)));
        // Attached with the index it is about to get, so the control knows its list while it reads
        // its properties.
        loaded.pControl->AttachTo(this, GetCount());
        loaded.pControl->DoPropExchange(section);
        m_controls.push_back(loaded.pControl);
        CWVPControl* pControl = loaded.pControl;
        // The list owns the control from here on. If reading throws before this point,
        // LoadedControl releases the partly read control.
        loaded.pControl = nullptr;
        OnControlAdded(pControl);
    }
    RefreshIndexes();
    // Older states contain neither of the two flags read below.
    if (pPX->GetSchema() < kSchemaOriginalControls)
        return;
    BOOL original = FALSE, customized = FALSE;
    WVPExchangeBool(pPX, L"OriginalControls", original, FALSE);
    if (original)
    {
        CWVPOriginalControls* pOriginal = new CWVPOriginalControls;
        pOriginal->SetCommandBars(GetCommandBars());
        // Handed to this list before it is loaded, so that it is still owned and released if
        // loading throws.
        SetOriginalControls(pOriginal);
        CWVPPropExchangeSectionRef section(pPX->GetSection(L"OriginalControls"));
        pOriginal->DoPropExchange(section);
    }
    WVPExchangeBool(pPX, L"CustomizedControls", customized, FALSE);
    if (customized)
    {
        // Read past: the state of a customisation dialog that is not kept.
        CWVPControls* pCustomized = new CWVPControls;
        pCustomized->SetCommandBars(GetCommandBars());
        CWVPPropExchangeSectionRef section(pPX->GetSection(L"CustomizedControls"));
        try
        {
            // Nothing else owns this temporary collection, so it is released here both on success
            // and on an exception.
            pCustomized->DoPropExchange(section);
        }
        catch (...)
        {
            pCustomized->InternalRelease();
            throw;
        }
        pCustomized->InternalRelease();
    }
}

void CWVPControls::CollectCommandBars(UINT& counter, CWVPCommandBarList* pList, BAR_EXCHANGE_OPTIONS* pOptions)
{
    for (CWVPControl* pControl : m_controls)
        if (!pControl->IsTemporary())
            pControl->CollectCommandBars(counter, pList, pOptions);
    if (!pOptions || !pOptions->bSaveOriginalControls)
        return;
    // The originals can have originals of their own, so the whole chain is followed. It is visited
    // only if the originals are saved too, which keeps the collected bars in step with what
    // DoPropExchange stores.
    for (CWVPControls* pLevel = m_pOriginal; pLevel; pLevel = pLevel->m_pOriginal)
        for (CWVPControl* pControl : pLevel->m_controls)
            if (!pControl->IsTemporary())
                pControl->CollectCommandBars(counter, pList, pOptions);
}

void CWVPControls::RestoreCommandBarLinks(CWVPCommandBarList* pList)
{
    // Covers this list and its whole chain of originals without looking at any save option, since
    // the originals are present only if they were loaded or created.
    for (CWVPControls* pLevel = this; pLevel; pLevel = pLevel->m_pOriginal)
        for (CWVPControl* pControl : pLevel->m_controls)
            pControl->RestoreCommandBarLinks(pList);
}
