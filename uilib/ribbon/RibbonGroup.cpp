/*
 * Runs a ribbon group whose controls are listed twice: in the group's own array and in the control
 * collection of the bar that shows them. In that collection they stand in array order right before
 * the group's option button, whose position is the base for inserting. OnAdded therefore has to
 * put the option button and the popup control into the bar before controls are inserted. The group
 * holds a reference of its own to each control in its array, and removal has to undo both
 * listings. SetRect switches between the full group and the popup control that stands in for a
 * reduced one, and Draw paints whichever is visible.
 */
#include "uilib/ribbon/RibbonGroup.h"

#include "uilib/commandbars/BarExchangeOptions.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/ControlAction.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/ribbon/RibbonBar.h"
#include "uilib/ribbon/RibbonGroupControlPopup.h"
#include "uilib/ribbon/RibbonGroupOption.h"
#include "uilib/ribbon/RibbonGroups.h"
#include "uilib/ribbon/RibbonTab.h"
#include "uilib/foundation/PropExchange.h"

#include <algorithm>

IMPLEMENT_SERIAL(CWVPRibbonGroup, CCmdTarget, VERSIONABLE_SCHEMA | 0x21)

namespace
{
// Hide flags of the option button and the popup control.
const DWORD kHideOption = WVP_HIDE_HIDDEN;
// Used in opposite ways: the popup control carries this flag while the group has its full size,
// the option button while the group is reduced.
const DWORD kHideReduced = WVP_HIDE_WRAP;
// The popup control shows a large icon with its caption below.
const int kPopupStyle = 4;
// Options sit this far inside the group's bottom-right corner.
const int kOptionInset = 3;
const int kRowLeftInset = 4;

} // namespace

// Changes just the given bits, so a control hidden for several reasons keeps the others when one
// is lifted. The flag may combine several bits.
void WVPSetHideFlag(CWVPControl* pControl, DWORD flag, BOOL set)
{
    const DWORD flags = pControl->GetHideFlags();
    pControl->SetHideFlags(set ? (flags | flag) : (flags & ~flag));
}

// Both companion controls exist from here to the destructor, so the other methods use them without
// a null check. They join a bar's collection later, in OnAdded.
CWVPRibbonGroup::CWVPRibbonGroup()
    : m_bControlsCentering(FALSE), m_bControlsGrouping(FALSE), m_nIndex(-1), m_pGroups(nullptr), m_pParent(nullptr),
      m_pRibbonBar(nullptr), m_nId(-1), m_nIconId(-1), m_bReduced(FALSE), m_bShowOptionButton(FALSE), m_bVisible(TRUE),
      m_nAllowReduce(4), m_nRowsCount(2), m_pLayoutInfo(nullptr)
{
    m_pControlGroupOption = new CWVPRibbonGroupOption;
    m_pControlGroupOption->SetRibbonGroup(this);
    m_pControlGroupPopup = new CWVPRibbonGroupControlPopup(this);
    m_pControlGroupPopup->SetDefaultStyle(kPopupStyle);
}

CWVPRibbonGroup::~CWVPRibbonGroup()
{
    RemoveAll();
    delete m_pLayoutInfo;
    // The companions are reference counted and may outlive the group, so their links back to it
    // are cleared before the group's references go.
    m_pControlGroupOption->SetRibbonGroup(nullptr);
    m_pControlGroupOption->InternalRelease();
    m_pControlGroupPopup->SetRibbonGroup(nullptr);
    m_pControlGroupPopup->SetGroup(nullptr);
    m_pControlGroupPopup->InternalRelease();
}

void CWVPRibbonGroup::SetCaption(LPCWSTR caption)
{
    m_strCaption = caption ? caption : L"";
    m_pControlGroupPopup->SetCaption(m_strCaption);
}

CWVPRibbonTab* CWVPRibbonGroup::GetParentTab() const
{
    return m_pGroups ? m_pGroups->GetParentTab() : nullptr;
}

// In the ribbon a group shows while its tab is selected; on another bar, such as a popup, its own
// flag decides alone. The null test matters when no tab is selected and the group has no tab
// either, since the two null pointers would otherwise compare equal.
BOOL CWVPRibbonGroup::IsVisible() const
{
    if (!m_pRibbonBar || m_pParent != static_cast<CWVPCommandBar*>(m_pRibbonBar))
        return m_bVisible;
    return m_bVisible && m_pRibbonBar->GetSelectedTab() == GetParentTab() && GetParentTab() != nullptr;
}

void CWVPRibbonGroup::SetVisible(BOOL visible)
{
    if (m_bVisible == visible)
        return;
    m_bVisible = visible;
    if (m_pRibbonBar && m_pParent == static_cast<CWVPCommandBar*>(m_pRibbonBar))
    {
        m_pRibbonBar->RefreshGroupsVisibility(m_pRibbonBar->GetSelectedTab());
        m_pRibbonBar->OnControlsChanged();
    }
}

BOOL CWVPRibbonGroup::IsHighlighted() const
{
    // The bar that shows the group (the ribbon or a popup of it) keeps the highlight.
    CWVPRibbonScrollableBar* scrollable = GetRibbonScrollableBar(m_pParent);
    return scrollable && scrollable->GetHighlightedGroup() == this;
}

BOOL CWVPRibbonGroup::IsOptionButtonVisible() const
{
    return m_bShowOptionButton && !m_bReduced;
}

CRect CWVPRibbonGroup::GetCaptionRect() const
{
    CRect rc = m_rcGroup;
    rc.top = rc.bottom - GetCaptionHeight();
    return rc;
}

int CWVPRibbonGroup::GetCaptionWidth(CDC* pDC)
{
    CFont* font = m_pRibbonBar ? m_pRibbonBar->GetRibbonFont() : nullptr;
    CFont* old = font ? pDC->SelectObject(font) : nullptr;
    SIZE size = {0, 0};
    ::GetTextExtentPoint32W(pDC->GetSafeHdc(), m_strCaption, m_strCaption.GetLength(), &size);
    if (old)
        pDC->SelectObject(old);
    // The option button takes a square as high as the caption: a text 60 wide with a caption 17
    // high needs 77. The button is counted for a reduced group too, so the result does not depend
    // on the current state.
    return size.cx + (m_bShowOptionButton ? GetCaptionHeight() : 0);
}

CWVPControl* CWVPRibbonGroup::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_arrControls[index] : nullptr;
}

int CWVPRibbonGroup::IndexOf(CWVPControl* pControl) const
{
    // Also gives -1 for the group's option button and popup control: they carry the group link but
    // are not in the array.
    if (!pControl || pControl->GetRibbonGroup() != this)
        return -1;
    const auto it = std::find(m_arrControls.begin(), m_arrControls.end(), pControl);
    return it == m_arrControls.end() ? -1 : int(it - m_arrControls.begin());
}

// Turns a position in the group into one in the bar's collection, relying on the group's controls
// standing directly before the option button. With three controls and the option button at 12,
// position 0 gives 9 and position 3 gives 12, which is right before the button. The button must
// already be in the collection.
int CWVPRibbonGroup::GetCollectionIndex(int index) const
{
    return m_pControlGroupOption->GetIndex() + index - GetCount();
}

void CWVPRibbonGroup::MarkShown(CWVPControl* pControl) const
{
    WVPSetHideFlag(pControl, WVP_HIDE_RIBBONGROUP, !IsVisible());
}

// Any position outside the group means the end: with three controls, -1, 3 and 7 all give 3.
// Without this, the collection index could land among another group's controls.
int CWVPRibbonGroup::ClampIndex(int before) const
{
    return before < 0 || before >= GetCount() ? GetCount() : before;
}

// Second half of every single insertion: the caller has already placed the control in the bar's
// collection and checked that there is a parent. The position must be clamped, as it is used on
// the array unchecked.
CWVPControl* CWVPRibbonGroup::Adopt(CWVPControl* pControl, int before)
{
    m_arrControls.insert(m_arrControls.begin() + before, pControl);
    pControl->InternalAddRef();
    pControl->SetRibbonGroup(this);
    MarkShown(pControl);
    if (m_pRibbonBar && m_pParent == static_cast<CWVPCommandBar*>(m_pRibbonBar))
        m_pRibbonBar->OnContentAdded();
    else
        m_pParent->OnControlsChanged();
    return pControl;
}

CWVPControl* CWVPRibbonGroup::Insert(CWVPControl* pControl, int before)
{
    if (!pControl || !m_pParent)
        return nullptr;
    before = ClampIndex(before);
    // The collection index has to be worked out before either list changes. Between this call and
    // Adopt the option button has moved on by one while the group's count has not, so
    // GetCollectionIndex would be one too high.
    m_pParent->GetControls()->Insert(pControl, GetCollectionIndex(before));
    return Adopt(pControl, before);
}

CWVPControl* CWVPRibbonGroup::Add(int type, int id, LPCWSTR caption, int before)
{
    if (!m_pParent)
        return nullptr;
    before = ClampIndex(before);
    CWVPControl* pControl = m_pParent->GetControls()->AddByType(type, id, L"", GetCollectionIndex(before));
    if (!pControl)
        return nullptr;
    if (caption)
        pControl->SetCaption(caption);
    return Adopt(pControl, before);
}

CWVPControl* CWVPRibbonGroup::AddClone(CWVPControl* pSource, int before, BOOL recursive)
{
    if (!pSource || !m_pParent)
        return nullptr;
    before = ClampIndex(before);
    CWVPControl* pControl = static_cast<CWVPControl*>(pSource->GetRuntimeClass()->CreateObject());
    if (!pControl)
        return nullptr;
    m_pParent->GetControls()->Insert(pControl, GetCollectionIndex(before));
    pControl->Copy(pSource, recursive);
    return Adopt(pControl, before);
}

void CWVPRibbonGroup::RemoveAt(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    CWVPControl* pControl = m_arrControls[index];
    // The link is cleared before the collection removes the control, so that the collection's
    // OnControlRemoved does not come back through Forget and release the group's reference a
    // second time. The release below comes last because the pointer is still used until then.
    pControl->SetRibbonGroup(nullptr);
    m_arrControls.erase(m_arrControls.begin() + index);
    if (pControl->GetControls())
        pControl->GetControls()->Remove(pControl);
    pControl->InternalRelease();
}

// Counterpart of RemoveAt for a removal that began in the bar's collection: it drops the group's
// entry and reference and leaves the collection alone. Controls that are not in the array are
// ignored.
void CWVPRibbonGroup::Forget(CWVPControl* pControl)
{
    const int index = IndexOf(pControl);
    if (index < 0)
        return;
    pControl->SetRibbonGroup(nullptr);
    m_arrControls.erase(m_arrControls.begin() + index);
    pControl->InternalRelease();
}

void CWVPRibbonGroup::Remove(CWVPControl* pControl)
{
    // A control of another group, or null, gives index -1, which RemoveAt ignores.
    RemoveAt(IndexOf(pControl));
}

void CWVPRibbonGroup::RemoveAll()
{
    // Going from the end keeps the remaining indexes valid while entries are erased.
    for (int i = GetCount() - 1; i >= 0; --i)
        RemoveAt(i);
}

// Needs the parent bar and the id to be set, and does nothing without a parent. The option button
// goes in first and the popup control after it, so controls inserted later at the button's index
// stay ahead of both.
void CWVPRibbonGroup::OnAdded()
{
    if (!m_pParent)
        return;
    CWVPControls* controls = m_pParent->GetControls();
    const BOOL shown = IsVisible();
    controls->Add(m_pControlGroupOption);
    // This reference is the group's own, released in the destructor; it keeps the button alive
    // after the bar's collection lets go of it.
    m_pControlGroupOption->InternalAddRef();
    WVPSetHideFlag(m_pControlGroupOption, WVP_HIDE_RIBBONGROUP, !shown);
    m_pControlGroupOption->SetID(m_nId);

    controls->Add(m_pControlGroupPopup);
    m_pControlGroupPopup->SetCaption(m_strCaption);
    m_pControlGroupPopup->SetDescription(L"");
    m_pControlGroupPopup->InternalAddRef();
    WVPSetHideFlag(m_pControlGroupPopup, WVP_HIDE_RIBBONGROUP, !shown);

    CWVPCommandBarManager* manager = m_pRibbonBar ? m_pRibbonBar->GetCommandBars() : nullptr;
    if (manager && manager->IsActionsEnabled())
    {
        CWVPControlAction* action = manager->CreateAction(m_nId);
        if (action)
        {
            // An action that already has a caption keeps it; the group's caption just fills an
            // empty one. Both companions then share the action.
            if (action->GetCaption().IsEmpty())
                action->SetCaption(m_strCaption);
            m_pControlGroupPopup->SetAction(action);
            m_pControlGroupOption->SetAction(action);
        }
    }
}

void CWVPRibbonGroup::OnRemoved()
{
    RemoveAll();
    if (m_pParent && m_pParent == static_cast<CWVPCommandBar*>(m_pRibbonBar))
    {
        // Clearing the group link first means IsControlKept no longer counts the popup control as
        // a companion to be kept. The same order is used for the option button below.
        m_pControlGroupPopup->SetGroup(nullptr);
        m_pControlGroupPopup->SetRibbonGroup(nullptr);
        if (m_pControlGroupPopup->GetControls())
            m_pControlGroupPopup->GetControls()->Remove(m_pControlGroupPopup);
        // The ribbon must not keep pointing at a group that has left it.
        if (m_pRibbonBar->GetHighlightedGroup() == this)
            m_pRibbonBar->SetHighlightedGroup(nullptr);
    }
    m_pControlGroupOption->SetRibbonGroup(nullptr);
    if (m_pControlGroupOption->GetControls())
        m_pControlGroupOption->GetControls()->Remove(m_pControlGroupOption);
}

// Stores the rectangle and brings the companions in line with the current reduced state, so a
// change of that state shows in them after the next call. The group's other controls are not
// placed here.
void CWVPRibbonGroup::SetRect(CRect rc)
{
    m_rcGroup = rc;
    if (m_bReduced)
    {
        WVPSetHideFlag(m_pControlGroupPopup, kHideReduced, FALSE);
        m_pControlGroupPopup->SetRect(rc);
        m_pControlGroupPopup->SetWrap(TRUE);
    }
    else
        WVPSetHideFlag(m_pControlGroupPopup, kHideReduced, TRUE);

    if (!m_bShowOptionButton)
        WVPSetHideFlag(m_pControlGroupOption, kHideOption, TRUE);
    else if (m_bReduced)
        WVPSetHideFlag(m_pControlGroupOption, kHideReduced, TRUE);
    else
    {
        const int h = GetCaptionHeight();
        m_pControlGroupOption->SetWrap(TRUE);
        WVPSetHideFlag(m_pControlGroupOption, kHideOption | kHideReduced, FALSE);
        // With the group's right edge at 200, its bottom at 100 and a caption 17 high, the button
        // gets left 182, top 83, right 197 and bottom 97.
        m_pControlGroupOption->SetRect(
            CRect(rc.right - h - 1, rc.bottom - h, rc.right - kOptionInset, rc.bottom - kOptionInset));
    }
}

void CWVPRibbonGroup::Draw(CDC* pDC, CRect rcClip)
{
    if (!m_pRibbonBar)
        return;
    m_pRibbonBar->DrawGroup(pDC, this);
    CWVPPaintManager* paintManager = m_pRibbonBar->GetPaintManager();
    BOOL first = TRUE;
    for (CWVPControl* pControl : m_arrControls)
    {
        if (!pControl->IsVisible(0))
            continue;
        // A separator needs a visible control before it, so the first visible one gets none even
        // if it begins a group. The flag is updated before the clip test, so a control outside the
        // clip area still counts as a predecessor.
        if (!m_bControlsGrouping && pControl->GetBeginGroup() && !first && paintManager)
            paintManager->DrawCommandBarSeparator(pDC, m_pRibbonBar, pControl, TRUE);
        first = FALSE;
        CRect rcIntersect;
        if (rcIntersect.IntersectRect(pControl->GetRect(), rcClip))
            pControl->Draw(pDC);
    }
    if (m_pControlGroupPopup->IsVisible(0))
        m_pControlGroupPopup->Draw(pDC);
    if (m_pControlGroupOption->IsVisible(0))
        m_pControlGroupOption->Draw(pDC);
}

// Places visible controls side by side at their own sizes, with no gap and no wrapping. In a group
// whose left edge is 10, controls 30 and 24 wide span 14 to 44 and 44 to 68. Hidden controls take
// no room and keep their old rectangles.
void CWVPRibbonGroup::ArrangeControlsInRow(CDC* pDC)
{
    int x = m_rcGroup.left + kRowLeftInset;
    const int y = m_rcGroup.top + GetCaptionHeight();
    for (CWVPControl* pControl : m_arrControls)
    {
        if (!pControl->IsVisible())
            continue;
        const CSize size = pControl->GetSize(pDC);
        pControl->SetRect(CRect(x, y, x + size.cx, y + size.cy));
        x += size.cx;
    }
}

void CWVPRibbonGroup::Copy(CWVPRibbonGroup* pSource)
{
    m_nId = pSource->m_nId;
    m_nIconId = pSource->m_nIconId;
    m_bShowOptionButton = pSource->m_bShowOptionButton;
    m_strCaption = pSource->m_strCaption;
    // The copy refers to the source's group collection, so GetParentTab gives the same tab for
    // both. Its parent bar stays its own.
    m_pGroups = pSource->m_pGroups;
    m_bControlsGrouping = pSource->m_bControlsGrouping;
    m_bControlsCentering = pSource->m_bControlsCentering;
    m_bVisible = pSource->m_bVisible;
    if (m_pParent)
    {
        CWVPControls* controls = m_pParent->GetControls();
        // Stays fixed during the loop, because each clone moves the option button and raises the
        // count by one alike. With the button at 5 and an empty group, clones go to 5, 6 and 7; a
        // failed clone leaves no gap.
        const int start = m_pControlGroupOption->GetIndex() - GetCount();
        for (int i = 0; i < pSource->GetCount(); ++i)
        {
            CWVPControl* clone = controls->AddClone(pSource->GetAt(i), start + GetCount(), FALSE);
            if (!clone)
                continue;
            clone->SetRibbonGroup(this);
            // The copies are shown at once, whatever the source's flag was: the source may be
            // hidden in the ribbon while its copy appears in a popup.
            WVPSetHideFlag(clone, WVP_HIDE_RIBBONGROUP, FALSE);
            m_arrControls.push_back(clone);
            clone->InternalAddRef();
        }
    }
    m_pControlGroupOption->Copy(pSource->m_pControlGroupOption, FALSE);
    WVPSetHideFlag(m_pControlGroupOption, WVP_HIDE_RIBBONGROUP, FALSE);
    m_pControlGroupPopup->Copy(pSource->m_pControlGroupPopup, FALSE);
    WVPSetHideFlag(m_pControlGroupPopup, WVP_HIDE_RIBBONGROUP, FALSE);
}

// Saves or loads the group with its controls and both companions. The plain properties come first
// because OnAdded, called while loading, passes the id and caption on to the companions.
void CWVPRibbonGroup::DoPropExchange(CWVPPropExchange* pPX)
{
    long id = m_nId, iconId = m_nIconId;
    WVPExchangeLong(pPX, L"Id", id, 0);
    WVPExchangeLong(pPX, L"IconId", iconId, 0);
    WVPExchangeBool(pPX, L"ShowOptionButton", m_bShowOptionButton, FALSE);
    WVPExchangeString(pPX, L"Caption", m_strCaption, L"");
    WVPExchangeBool(pPX, L"ControlsGrouping", m_bControlsGrouping, FALSE);
    WVPExchangeBool(pPX, L"ControlsCentering", m_bControlsCentering, FALSE);
    WVPExchangeBool(pPX, L"Visible", m_bVisible, TRUE);
    m_nId = int(id);
    m_nIconId = int(iconId);

    if (pPX->IsLoading())
    {
        // The owner must be the group collection being loaded. Any other owner gives null, and the
        // group then has neither ribbon nor parent.
        m_pGroups = DYNAMIC_DOWNCAST(CWVPRibbonGroups, pPX->m_pOwner);
        CWVPRibbonBar* ribbon = m_pGroups ? m_pGroups->GetRibbonBar() : nullptr;
        m_pParent = ribbon;
        m_pRibbonBar = ribbon;
        OnAdded();
        CWVPPropExchangeEnumeratorRef controls(pPX->GetEnumerator(L"Controls"));
        RemoveAll();
        POSITION pos = controls->GetPosition();
        while (pos)
        {
            CWVPPropExchangeSectionRef section(controls->GetNext(pos));
            auto* pControl = static_cast<CWVPControl*>(WVPCreateSavedObject(section, RUNTIME_CLASS(CWVPControl)));
            try
            {
                pControl->DoPropExchange(section);
            }
            catch (...)
            {
                // The new control is in no list yet, so it has to be released here before the
                // error is passed on.
                pControl->InternalRelease();
                throw;
            }
            if (!m_pParent)
            {
                // Without a parent bar the control is still read from its section, then dropped.
                pControl->InternalRelease();
                continue;
            }
            pControl->SetRibbonGroup(this);
            pControl->InternalAddRef();
            // Inserting at the option button's index pushes the button along, which keeps the
            // saved order: with the button at 8, the first control goes to 8 and the next to 9.
            m_pParent->GetControls()->Insert(pControl, m_pControlGroupOption->GetIndex());
            m_arrControls.push_back(pControl);
        }
    }
    else
    {
        CWVPPropExchangeEnumeratorRef controls(pPX->GetEnumerator(L"Controls"));
        DWORD count = 0;
        // The enumerator is given the number of sections beforehand, so this count must leave out
        // the same temporary controls as the loop below. Five controls with one temporary give 4.
        for (CWVPControl* pControl : m_arrControls)
            count += pControl->IsTemporary() ? 0 : 1;
        POSITION pos = controls->GetPosition(count);
        for (CWVPControl* pControl : m_arrControls)
        {
            if (pControl->IsTemporary() || !pos)
                continue;
            CWVPPropExchangeSectionRef section(controls->GetNext(pos));
            CObject* object = pControl;
            // The object itself is exchanged ahead of its properties because loading has to create
            // the control before it can read them.
            section->ExchangeObjectInstance(object, RUNTIME_CLASS(CWVPControl));
            pControl->DoPropExchange(section);
        }
    }
    CWVPPropExchangeSectionRef option(pPX->GetSection(L"ControlGroupOption"));
    m_pControlGroupOption->DoPropExchange(option);
    CWVPPropExchangeSectionRef popup(pPX->GetSection(L"ControlGroupPopup"));
    m_pControlGroupPopup->DoPropExchange(popup);
}
