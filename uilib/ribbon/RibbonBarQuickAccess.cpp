// The ribbon's quick access bar: its collection and buttons, its place in the ribbon's layout
// (in the caption band, in the tab row, or in a row of its own below the groups), the overflow
// into the more popup, the context menus with their quick access commands, and its saved state.
#include "uilib/ribbon/RibbonBarQuickAccess.h"

#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/ControlToolbars.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/FrameHook.h"
#include "uilib/commandbars/MouseManager.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/ribbon/RibbonBarControlQuickAccessPopup.h"
#include "uilib/ribbon/RibbonBarMorePopupToolBar.h"
#include "uilib/ribbon/RibbonControlSystemButton.h"
#include "uilib/ribbon/RibbonGroup.h"
#include "uilib/ribbon/RibbonGroupControlPopup.h"
#include "uilib/ribbon/RibbonQuickAccessControls.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/foundation/PropExchange.h"
#include "uilib/foundation/ResourceManager.h"
#include "uilib/themes/RibbonTheme.h"

#include <algorithm>

namespace
{
// Height the quick access row adds around its tallest control.
const int kQuickAccessPad = 4;
// Gap before the customize button in the caption band, and before the bar in the tab row.
const int kCustomizeGap = 12;
const int kTabRowGap = 5;
// Inset of the commands in the row below the groups, and the room the row keeps at its right.
const int kBelowInset = 2;
const int kBelowLimitMargin = 15;
// Room kept right of the commands in a composited caption (the caption buttons).
const int kDwmLimitMargin = 115;
// Without composition the caption keeps three caption heights for its buttons.
const int kCaptionLimitFactor = 3;
// Commands in the caption band sit this much below the row's centre.
const int kCaptionCommandDrop = 2;
// The more popup wraps its commands into rows this wide.
const int kMorePopupRowWidth = 300;
// Where the tool-bar list goes in the customize menu and in the context menu.
const int kToolbarsIndexCustomize = 0;
const int kToolbarsIndexContext = 2;
// Hide flag an offered command may carry in the customize list; its copy on the bar drops it.
const DWORD kHideOffered = 0x10;
// Items the menu builder has set up itself: the bar's command update leaves them alone.
const DWORD kItemHandled = WVP_CONTROLFLAG_MANUALUPDATE;
// A label item of the menu is drawn as a caption.
const DWORD kQuickAccessLabelFlags = WVP_CONTROLFLAG_SKIPFOCUS;
// Button styles of a command copied to the bar: popups and galleries show their icon only.
const int kStyleIconOnly = wvpButtonIcon;
const int kStyleAutomatic = wvpButtonAutomatic;

// Lowers a positive lock of the thread's mouse manager by one while a context menu tracks.
class CMouseLockLowered
{
  public:
    // Whether the lock was lowered is remembered, so the destructor raises it only then: a lock of
    // 2 goes to 1 and back, a lock of 0 is not touched.
    CMouseLockLowered() : m_pMouse(WVPMouseManager()), m_bLowered(m_pMouse->m_nLock > 0)
    {
        if (m_bLowered)
            --m_pMouse->m_nLock;
    }
    ~CMouseLockLowered()
    {
        if (m_bLowered)
            ++m_pMouse->m_nLock;
    }
    // A copy would raise the lock a second time when it is destroyed.
    CMouseLockLowered(const CMouseLockLowered&) = delete;
    CMouseLockLowered& operator=(const CMouseLockLowered&) = delete;

  private:
    // Has to stay declared before m_bLowered, whose initialiser reads through it: members are
    // initialised in declaration order.
    CWVPMouseManager* m_pMouse;
    BOOL m_bLowered;
};

// The tag carries the control's address as a number, stored by ShowContextMenu on its add and
// remove items. A tag of 0 gives null.
CWVPControl* ControlOfTag(CWVPControl* pItem)
{
    return reinterpret_cast<CWVPControl*>(pItem->GetTag());
}

// A copy of the control at the end of the collection, shown whatever hid the original by overflow.
void AddUnwrappedClone(CWVPControls* controls, CWVPControl* pControl)
{
    if (CWVPControl* copy = controls->AddClone(pControl, -1, FALSE))
        WVPSetHideFlag(copy, WVP_HIDE_WRAP, FALSE);
}
} // namespace

// ---- The collection and the two buttons ----

void CWVPRibbonBar::CreateQuickAccessButtons()
{
    m_pQuickAccessControls = new CWVPRibbonQuickAccessControls(this);
    m_pControlQuickAccess = new CWVPRibbonBarControlQuickAccessPopup;
    m_pControlQuickAccessMore = new CControlQuickAccessMorePopup;
    const std::pair<CWVPControl*, int> buttons[] = {{m_pControlQuickAccess, WVP_ID_RIBBONCUSTOMIZEQUICKACCESS},
                                                    {m_pControlQuickAccessMore, WVP_ID_RIBBONQUICKACCESSMORE}};
    // Both buttons join the ribbon's own controls, not the quick access collection, so loops over
    // that collection do not meet them.
    for (const auto& button : buttons)
    {
        m_pControls->Add(button.first);
        button.first->SetID(button.second);
        // ShowContextMenu treats temporary controls as fixed, so neither button is offered for
        // removal.
        button.first->SetTemporary(TRUE);
    }
    // Stays hidden until RepositionQuickAccess finds a command that does not fit.
    WVPSetHideFlag(m_pControlQuickAccessMore, WVP_HIDE_HIDDEN, TRUE);
}

// The member is cleared before the reference is given up, so nothing reaches the collection
// through it during the release, and a second call returns at once.
void CWVPRibbonBar::ReleaseQuickAccessControls()
{
    CWVPRibbonQuickAccessControls* controls = m_pQuickAccessControls;
    if (!controls)
        return;
    controls->RemoveAll();
    m_pQuickAccessControls = nullptr;
    controls->InternalRelease();
}

int CWVPRibbonBar::GetQuickAccessFirstIndex() const
{
    // The system button, when there is one, keeps index 0.
    return HasSystemButton() ? 1 : 0;
}

BOOL CWVPRibbonBar::IsQuickAccessButton(CWVPControl* pControl) const
{
    return pControl && (pControl == m_pControlQuickAccess || pControl == m_pControlQuickAccessMore);
}

void CWVPRibbonBar::OnOwnControlRemoved(CWVPControl* pControl)
{
    // A quick access command leaves the quick access bar too; a removed system button is forgotten.
    if (m_pQuickAccessControls)
        m_pQuickAccessControls->Remove(pControl);
    // Only the pointer is dropped, so that later code does not reach a control that is gone.
    if (pControl && pControl == m_pControlSystemButton)
        m_pControlSystemButton = nullptr;
}

BOOL CWVPRibbonBar::IsQuickAccessControl(CWVPControl* pControl) const
{
    if (!pControl)
        return FALSE;
    if (IsQuickAccessButton(pControl))
        return TRUE;
    // A control inside a group is never taken for a quick access command; the copy on the bar is a
    // control of its own.
    if (pControl->GetRibbonGroup())
        return FALSE;
    return m_pQuickAccessControls && m_pQuickAccessControls->Find(pControl) >= 0;
}

// Decides whether the context menu enables its add command for a control.
BOOL CWVPRibbonBar::IsAllowQuickAccessControl(CWVPControl* pControl)
{
    if (!pControl)
        return FALSE;
    if (!m_bAllowQuickAccessDuplicates && m_pQuickAccessControls->FindDuplicate(pControl))
        return FALSE;
    // A folded group's button needs a positive id, because ApplyLoadedQuickAccess finds the group
    // again by that id when the saved bar is loaded.
    if (pControl->IsKindOf(RUNTIME_CLASS(CWVPRibbonGroupControlPopup)))
        return pControl->GetID() > 0;
    return !(pControl->GetFlags() & WVP_CONTROLFLAG_NOMOVABLE);
}

void CWVPRibbonBar::SetQuickAccessBelow(BOOL below)
{
    m_bQuickAccessBelow = below;
    OnControlsChanged();
    // A frame whose caption the ribbon draws shows the bar's new place in its caption too.
    if (CFrameWnd* frame = IsFrameThemed() ? GetSiteFrame() : nullptr)
    {
        // UpdateWindow paints the ribbon's pending area at once. Without composition the caption
        // belongs to the frame's non-client area, so the frame is told to redraw that.
        if (m_pFrameHook->IsComposition())
            ::UpdateWindow(m_hWnd);
        else
            ::SendMessageW(frame->GetSafeHwnd(), WM_NCPAINT, 0, 0);
    }
}

void CWVPRibbonBar::ShowQuickAccess(BOOL show)
{
    m_bShowQuickAccess = show;
    OnControlsChanged();
}

void CWVPRibbonBar::OnQuickAccessCommand(UINT id)
{
    ClosePopupsIfAny();
    // Any id other than the below command moves the bar above the groups.
    SetQuickAccessBelow(id == UINT(WVP_ID_QUICKACCESSBELOW));
}

// ---- Layout ----

int CWVPRibbonBar::CalcQuickAccessHeight()
{
    // Before the ribbon has a window, a null window gives a device context for the screen, so the
    // height can already be measured.
    CClientDC dc(::IsWindow(m_hWnd) ? this : nullptr);
    // The control font has to be selected while the commands are measured, since the sizes of
    // captions depend on it.
    CWVPFontDC font(&dc, GetPaintManager()->GetControlFont(this, FALSE));
    // One button plus padding is the least height. With buttons 22 high the row starts at 26, and
    // a command 30 high raises it to 34.
    int height = GetButtonSize().cy + kQuickAccessPad;
    for (int i = 0; i < m_pQuickAccessControls->GetCount(); ++i)
    {
        CWVPControl* pControl = m_pQuickAccessControls->GetAt(i);
        if (pControl->IsVisible(WVP_HIDE_WRAP))
            height = std::max(height, int(pControl->GetSize(&dc).cy) + kQuickAccessPad);
    }
    return height;
}

int CWVPRibbonBar::RepositionQuickAccess(CDC* pDC, const std::vector<CWVPControl*>& quick, int width, int x,
                                         CRect rcTabRow)
{
    // Lays the commands and the two buttons out from left to right in one of three places. For the
    // caption band and the row below the groups, m_rcQuickAccess must already be set; only in the
    // tab row is its position worked out here. The result is where the tabs may start: x
    // unchanged, or the end of the bar when it shares their row.
    const BOOL captionBand = IsCaptionVisible();
    const BOOL below = m_bShowQuickAccess && m_bQuickAccessBelow;
    const BOOL inTabRow = m_bShowQuickAccess && !m_bQuickAccessBelow && !captionBand;
    int q = m_rcQuickAccess.left + (below ? kBelowInset : 0);
    if (inTabRow)
    {
        m_rcQuickAccess.left = x + kTabRowGap;
        m_rcQuickAccess.top = rcTabRow.top;
        m_rcQuickAccess.bottom = rcTabRow.bottom;
        q = m_rcQuickAccess.left;
    }
    // The right limit for commands. With a width of 800 it is 785 below the groups, 685 in a
    // composited frame and, for a caption 25 high, 800 - 75 = 725 otherwise. The tab row uses the
    // last two as well.
    int limit = width;
    if (below)
        limit = width - kBelowLimitMargin;
    else if (m_pFrameHook && m_pFrameHook->IsComposition())
        limit = width - kDwmLimitMargin;
    else
        limit = width - kCaptionLimitFactor * m_rcCaption.Height();

    // Commands that do not fit are hidden (hide flag 2) and the more button shows instead of the
    // customize button, which follows them and so is hidden with them.
    const BOOL noRow = !captionBand && !m_bShowTabs;
    // Each pass starts with the more button hidden; the first command that does not fit brings it
    // back.
    WVPSetHideFlag(m_pControlQuickAccessMore, WVP_HIDE_HIDDEN, TRUE);
    BOOL placed = FALSE, overflowed = FALSE;
    for (CWVPControl* pControl : quick)
    {
        const BOOL button = IsQuickAccessButton(pControl);
        // The overflow flag is worked out afresh on each pass, so commands return when the ribbon
        // widens. After one command has overflowed, all later ones are hidden too, even if
        // narrower, which keeps the more popup a continuation of the bar. The more button is
        // exempt from this, and has to come after the commands in the list to be placed behind
        // them.
        WVPSetHideFlag(pControl, WVP_HIDE_WRAP,
                       !m_bShowQuickAccess || noRow || (pControl != m_pControlQuickAccessMore && overflowed));
        // The gap separates the customize button from the commands in the caption band, so it is
        // left out when no command was placed.
        if (pControl == m_pControlQuickAccess && placed && !inTabRow && !below)
            q += kCustomizeGap;
        if (!pControl->IsVisible())
            continue;
        const CSize size = pControl->GetSize(pDC);
        // The added 1 puts an odd pixel above the control: in a row 30 high, a control of 22
        // starts 4 down, and one of 23 also starts 4 down with 3 left below.
        int top = m_rcQuickAccess.top + (m_rcQuickAccess.Height() - size.cy + 1) / 2;
        if (!button)
        {
            if (!below && !inTabRow)
                top += kCaptionCommandDrop;
            placed = TRUE;
            // Only commands are held to the limit. With a limit of 685, one 22 wide at 670 would
            // end at 692 and overflows.
            if (q + size.cx > limit)
            {
                overflowed = TRUE;
                WVPSetHideFlag(pControl, WVP_HIDE_WRAP, TRUE);
                WVPSetHideFlag(m_pControlQuickAccessMore, WVP_HIDE_HIDDEN, FALSE);
                continue;
            }
        }
        pControl->SetRect(CRect(q, top, q + size.cx, top + size.cy));
        // Outside the tab row a button does not move q, so the right edge set below ends at the
        // commands. In the tab row it does, because the tabs must start after the button.
        if (!button || inTabRow)
            q += size.cx;
        WVPSetHideFlag(pControl, WVP_HIDE_WRAP, FALSE);
        pControl->SetRowRect(m_rcQuickAccess);
        pControl->SetWrap(FALSE);
    }
    // In the row below the groups the right edge stays as the caller set it.
    if (!below)
        m_rcQuickAccess.right = q;
    return inTabRow ? q : x;
}

// ---- The more popup ----

CWVPCommandBar* CWVPRibbonBar::CreateMoreQuickAccessPopup()
{
    CWVPRibbonBarMorePopupToolBar* bar = new CWVPRibbonBarMorePopupToolBar(this);
    bar->SetCommandBars(GetCommandBars());
    CWVPControls* controls = bar->GetControls();
    for (int i = 0; i < m_pQuickAccessControls->GetCount(); ++i)
    {
        CWVPControl* pControl = m_pQuickAccessControls->GetAt(i);
        // This flag is what RepositionQuickAccess left on the commands that did not fit, so the
        // popup depends on a layout having run.
        if (pControl->GetHideFlags() & WVP_HIDE_WRAP)
            AddUnwrappedClone(controls, pControl);
    }
    // Overflow hides the customize button along with the last commands, so its copy here keeps the
    // customize menu within reach.
    AddUnwrappedClone(controls, m_pControlQuickAccess);
    bar->m_nMRUWidth = kMorePopupRowWidth;
    // The reference made by new goes to the caller, which has to release it.
    return bar;
}

CWVPRibbonBar::CControlQuickAccessMorePopup::CControlQuickAccessMorePopup()
{
    // The no-move flag makes IsAllowQuickAccessControl refuse this button and ShowContextMenu
    // treat it as fixed.
    m_dwFlags = WVP_CONTROLFLAG_MANUALUPDATE | WVP_CONTROLFLAG_NOMOVABLE;
}

BOOL CWVPRibbonBar::CControlQuickAccessMorePopup::OnSetPopup(BOOL open)
{
    // The popup is built anew at each opening, so it shows what overflows at that moment. The
    // local reference is dropped once SetCommandBar has been given the bar.
    if (open)
    {
        CWVPRibbonBar* ribbon = CWVPRibbonBarControlQuickAccessPopup::RibbonOf(m_pParent);
        CWVPCommandBar* popup = ribbon ? ribbon->CreateMoreQuickAccessPopup() : nullptr;
        SetCommandBar(popup);
        if (popup)
            popup->InternalRelease();
    }
    return CWVPControlPopup::OnSetPopup(open);
}

CSize CWVPRibbonBar::CControlQuickAccessMorePopup::GetSize(CDC* pDC)
{
    if (CWVPRibbonBar* ribbon = CWVPRibbonBarControlQuickAccessPopup::RibbonOf(m_pParent))
        return CWVPRibbonBarControlQuickAccessPopup::GetButtonSizeFor(ribbon);
    return CWVPControlPopup::GetSize(pDC);
}

void CWVPRibbonBar::CControlQuickAccessMorePopup::Draw(CDC* pDC)
{
    if (CWVPRibbonBar* ribbon = CWVPRibbonBarControlQuickAccessPopup::RibbonOf(m_pParent))
        ribbon->DrawQuickAccessButton(pDC, this, TRUE, TRUE);
    else
        CWVPControlPopup::Draw(pDC);
}

// ---- Context menus ----

CWVPPopupBar* CWVPRibbonBar::ShowContextMenu(CWVPControl* pControl)
{
    // Builds the menu without showing it. The caller tracks the result and releases it; null means
    // there is no manager, no control to act on, or no menu resource.
    CWVPCommandBarManager* manager = GetCommandBars();
    if (!manager)
        return nullptr;
    CFrameWnd* frame = GetSiteFrame();
    // The message is sent, not posted, so the frame can still change the menu before it is
    // returned and shown.
    const auto announce = [&](CWVPPopupBar* popup) {
        if (frame)
            ::SendMessageW(frame->GetSafeHwnd(), WVP_WM_RIBBONCONTEXTMENU, WPARAM(this), LPARAM(popup));
        return popup;
    };
    // This comes before the null test on the control: with the quick access bar off, a menu is
    // announced even when no control was hit.
    if (!m_bShowQuickAccess)
        return announce(manager->CreateContextMenu());
    if (!pControl)
        return nullptr;
    // A gallery shown in a popup stands for the control that opened the popup.
    if (pControl->GetType() == wvpControlGallery && !pControl->GetCommandBar())
        if (CWVPPopupBar* parent = DYNAMIC_DOWNCAST(CWVPPopupBar, pControl->GetParent()))
            if (parent->GetControlPopup())
                pControl = parent->GetControlPopup();

    const BOOL customizeMenu = pControl->GetID() == WVP_ID_RIBBONCUSTOMIZEQUICKACCESS;
    CMenu menu;
    if (!WVPResourceManager()->LoadMenu(&menu, customizeMenu ? WVP_IDR_RIBBONCUSTOMIZEMENU : WVP_IDR_RIBBONCONTEXTMENU))
        return nullptr;
    CMenu* items = menu.GetSubMenu(0);
    if (!items)
        return nullptr;
    CWVPPopupBar* popup = CWVPPopupBar::CreatePopupBar(manager);
    popup->SetOwnerSite(m_hWnd);
    popup->LoadMenu(items);
    CWVPControls* controls = popup->GetControls();
    CWVPControl* list = controls->AddControl(new CWVPControlToolbars, WVP_ID_TOOLBARLIST, L"",
                                             customizeMenu ? kToolbarsIndexCustomize : kToolbarsIndexContext, TRUE);
    list->SetBeginGroup(TRUE);

    const BOOL onBar = IsQuickAccessControl(pControl);
    const BOOL addable = IsAllowQuickAccessControl(pControl);
    const BOOL fixed = (pControl->GetFlags() & WVP_CONTROLFLAG_NOMOVABLE) || pControl->IsTemporary();
    const BOOL customize = m_bAllowQuickAccessCustomization;
    // Stays null when customization is off, which later hides the header and leaves the list of
    // commands out.
    CWVPControls* offered = customize ? m_pQuickAccessControls->GetOriginalControls() : nullptr;

    std::vector<CWVPControl*> built;
    // The loop below inserts entries into the same collection. Walking this snapshot keeps it from
    // visiting its own insertions and from losing its place.
    for (int i = 0; i < controls->GetCount(); ++i)
        built.push_back(controls->GetAt(i));
    for (CWVPControl* item : built)
    {
        // The placeholder ids are replaced before the switch, whose cases know only the final
        // ones.
        const std::pair<int, int> renumbered[] = {{WVP_ID_QUICKACCESSCUSTOMIZEPLACEHOLDER, WVP_ID_QUICKACCESSCUSTOMIZE},
                                                  {WVP_ID_QUICKACCESSBELOWPLACEHOLDER, WVP_ID_QUICKACCESSBELOW},
                                                  {WVP_ID_QUICKACCESSABOVEPLACEHOLDER, WVP_ID_QUICKACCESSABOVE}};
        for (const auto& ids : renumbered)
            if (item->GetID() == ids.first)
                item->SetID(ids.second);
        BOOL handled = TRUE;
        switch (item->GetID())
        {
        case WVP_ID_QUICKACCESSREMOVE:
            // The remove and add items test onBar in opposite ways, so at most one of them shows
            // for a given control.
            item->SetVisible(onBar && !fixed && customize);
            item->SetTag(DWORD_PTR(pControl));
            break;
        case WVP_ID_QUICKACCESSADD:
            item->SetVisible(!onBar && !fixed && customize);
            // A control that may not be added, such as one already on the bar while duplicates are
            // off, still shows the item, but greyed.
            item->SetEnabled(addable);
            item->SetTag(DWORD_PTR(pControl));
            break;
        case WVP_ID_QUICKACCESSCUSTOMIZE:
            if (!customize)
            {
                // Without quick access customization the item survives only if the manager allows
                // customizing, and then under another caption.
                if (manager->m_bCustomizeAvail)
                    item->SetCaption(WVPResourceManager()->LoadStringText(WVP_IDS_RIBBONCUSTOMIZECOMMANDS));
                else
                    item->SetVisible(FALSE);
            }
            break;
        case WVP_ID_QUICKACCESSBELOW:
            // The below and above items test the bar's position in opposite ways, so the menu
            // offers only the place where the bar is not.
            item->SetVisible(m_bShowQuickAccess && !m_bQuickAccessBelow);
            break;
        case WVP_ID_QUICKACCESSABOVE:
            item->SetVisible(m_bShowQuickAccess && m_bQuickAccessBelow);
            break;
        case WVP_ID_RIBBONMINIMIZE:
            item->SetVisible(m_bAllowMinimize);
            item->SetChecked(m_bMinimized);
            item->SetEnabled(GetTabCount() > 0);
            break;
        case WVP_ID_QUICKACCESSCOMMANDS:
            // The resource's item only marks the place. Each entry goes in at its current index
            // and pushes it on: with the marker at 3, the first entry lands at 3, the marker moves
            // to 4 and the second entry lands there, so the offered order is kept.
            WVPSetHideFlag(item, WVP_HIDE_HIDDEN, TRUE);
            handled = offered != nullptr;
            if (!offered)
                break;
            for (int i = 0; i < offered->GetCount(); ++i)
            {
                CWVPControl* command = offered->GetAt(i);
                // The match decides the check mark and is kept in the entry, which then removes
                // that control instead of adding one.
                CWVPControl* onBarNow = m_pQuickAccessControls->FindDuplicate(command);
                CWVPControl* entry = controls->Insert(
                    new CControlQuickAccessCommand(m_pQuickAccessControls, command, onBarNow), item->GetIndex());
                entry->SetTemporary(TRUE);
                entry->SetCaption(command->GetCaption());
                entry->SetChecked(onBarNow != nullptr);
            }
            break;
        case WVP_ID_QUICKACCESSCOMMANDSHEADER: {
            // SetControlType gives back the control that now stands in the item's place. From here
            // on the label carries the flags, and handled is cleared so that the old item is not
            // touched after the switch. If the change fails, handled stays TRUE and the item
            // itself is marked.
            CWVPControl* label = controls->SetControlType(item, wvpControlLabel);
            if (!label)
                break;
            label->SetFlags(label->GetFlags() | kQuickAccessLabelFlags | kItemHandled);
            label->SetDefaultItem(TRUE);
            label->SetVisible(offered != nullptr);
            handled = FALSE;
            break;
        }
        default:
            handled = FALSE;
            break;
        }
        if (handled)
            item->SetFlags(item->GetFlags() | kItemHandled);
    }
    return announce(popup);
}

// The point is in the client coordinates of the control's parent bar, which need not be the
// ribbon, and is turned into screen coordinates for tracking.
void CWVPRibbonBar::ShowContextMenuAt(int x, int y, CWVPControl* pControl)
{
    CWVPCommandBar* bar = pControl ? pControl->GetParent() : nullptr;
    if (!bar)
        return;
    CPoint pt(x, y);
    if (::IsWindow(bar->GetSafeHwnd()))
        ::ClientToScreen(bar->GetSafeHwnd(), &pt);
    CWVPPopupBar* popup = ShowContextMenu(pControl);
    if (!popup)
        return;
    const HWND owner = m_bShowQuickAccess ? m_hWnd : bar->GetOwnerSite();
    // A menu whose items have all been hidden is not opened, but the release below still applies
    // to it.
    if (popup->GetControls()->GetVisibleCount() > 0)
    {
        // A control on another bar, for instance in an open popup, has its menu tracked on top of
        // the tracking already running.
        const UINT flags = WVP_TRACK_RIGHTBUTTON | (bar != this ? WVP_TRACK_RECURSE : 0);
        CMouseLockLowered lowered;
        CWVPPopupBar::TrackPopupBar(popup, flags, pt.x, pt.y, nullptr, nullptr, owner);
    }
    popup->InternalRelease();
}

void CWVPRibbonBar::OnPopupRButtonUp(CWVPCommandBar* pPopup, CPoint pt)
{
    if (!m_bShowQuickAccess || !pPopup)
        return;
    // The quick access bar's own menus (and the more popup) have no context menus.
    if (CWVPPopupBar* popupBar = DYNAMIC_DOWNCAST(CWVPPopupBar, pPopup))
        if (CWVPControlPopup* opener = popupBar->GetControlPopup())
            if (opener->GetID() == WVP_ID_RIBBONCUSTOMIZEQUICKACCESS || opener->GetID() == WVP_ID_RIBBONQUICKACCESSMORE)
                return;
    // The popup's open child is closed first, so the menu does not appear over it.
    pPopup->SetPopuped(-1);
    if (CWVPControl* pControl = pPopup->GetControls()->HitTest(pt))
        ShowContextMenuAt(pt.x, pt.y, pControl);
}

// Answers 1 for the commands the ribbon carries out itself and 0 for all others, including a
// notification without a control.
LRESULT CWVPRibbonBar::OnControlNotify(WPARAM wParam, LPARAM lParam)
{
    NMWVPCONTROL* record = reinterpret_cast<NMWVPCONTROL*>(lParam);
    if (!record || !record->pControl)
        return 0;
    // Only the remove and add cases use this, as theirs are the items whose tag ShowContextMenu
    // fills.
    CWVPControl* subject = ControlOfTag(record->pControl);
    switch (int(wParam))
    {
    case WVP_ID_QUICKACCESSREMOVE:
        if (subject)
            m_pQuickAccessControls->Remove(subject);
        OnControlsChanged();
        return 1;
    case WVP_ID_QUICKACCESSADD:
        ClosePopupsIfAny();
        if (subject)
        {
            // Redrawing is held back while the copy is added and restyled, so the steps in between
            // are not painted.
            LockRedraw(TRUE);
            CWVPControl* copy = m_pQuickAccessControls->AddClone(subject, -1, TRUE);
            if (copy)
            {
                copy->SetBeginGroup(FALSE);
                // A copy taken from a ribbon group can carry the hide flag used for group
                // controls, which would keep it invisible on the bar.
                WVPSetHideFlag(copy, WVP_HIDE_RIBBONGROUP, FALSE);
                copy->SetVisible(TRUE);
                const int type = copy->GetType();
                const int style =
                    type == wvpControlPopup || type == wvpControlGallery ? kStyleIconOnly : kStyleAutomatic;
                // The style is set only when it differs, which spares a layout request for
                // commands that already have it.
                if (copy->GetOwnStyle() != style)
                {
                    copy->SetStyle(style);
                    DelayLayout();
                }
            }
            LockRedraw(FALSE);
        }
        OnControlsChanged();
        return 1;
    case WVP_ID_QUICKACCESSCUSTOMIZE: {
        ClosePopupsIfAny();
        const HWND site = GetOwnerSite();
        // The site is asked first with the full notification. Only if it answers 0 does the plain
        // command message follow, so a site that handled the first one is not called twice.
        if (::IsWindow(site) && ::SendMessageW(site, WVP_WM_CONTROLNOTIFY, wParam, lParam) == 0)
            ::SendMessageW(site, WM_COMMAND, WVP_ID_QUICKACCESSCUSTOMIZE, 0);
        return 1;
    }
    case WVP_ID_RIBBONMINIMIZE:
        SetRibbonMinimized(!m_bMinimized);
        return 1;
    default:
        return 0;
    }
}

// ---- The customize menu's command items ----

CWVPRibbonBar::CControlQuickAccessCommand::CControlQuickAccessCommand(CWVPRibbonQuickAccessControls* pQuickAccess,
                                                                      CWVPControl* pOffered, CWVPControl* pOnBar)
    : m_pQuickAccess(pQuickAccess), m_pOffered(pOffered), m_pOnBar(pOnBar)
{
}

// Works as a toggle: a command found on the bar when the menu was built is removed, any other is
// copied to its end.
void CWVPRibbonBar::CControlQuickAccessCommand::OnExecute()
{
    CWVPControlButton::OnExecute();
    if (m_pOnBar)
        m_pQuickAccess->Remove(m_pOnBar);
    else if (CWVPControl* copy = m_pQuickAccess->AddClone(m_pOffered, -1, TRUE))
        WVPSetHideFlag(copy, kHideOffered, FALSE);
    // Forgets the control just removed, so the entry cannot act on it again.
    m_pOnBar = nullptr;
    if (CWVPCommandBar* parent = m_pQuickAccess->GetParent())
        parent->OnControlsChanged();
}

// ---- Drawing ----

CSize CWVPRibbonBar::DrawQuickAccessButton(CDC* pDC, CWVPControl* pControl, BOOL more, BOOL draw)
{
    // The size is returned in every case, so a call with draw FALSE only measures and leaves the
    // device context alone.
    const CSize size = CWVPRibbonBarControlQuickAccessPopup::GetButtonSizeFor(this);
    if (!draw)
        return size;
    if (CWVPRibbonTheme* theme = CWVPRibbonTheme::FromPaintManager(GetPaintManager()))
    {
        if (more)
            theme->DrawQuickAccessMoreButton(pDC, pControl);
        else
            theme->DrawQuickAccessCustomizeButton(pDC, pControl);
        return size;
    }
    // Without the ribbon theme: a flat face while hot or open, a bar over a down arrow (customize)
    // or a double chevron (more).
    const CRect rc = pControl->GetRect();
    const COLORREF text = ::GetSysColor(COLOR_BTNTEXT);
    // An open popup takes precedence over the hot state: its face is the darker shadow colour.
    if (pControl->GetPopuped() || pControl->GetSelected())
    {
        pDC->FillSolidRect(rc, ::GetSysColor(pControl->GetPopuped() ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT));
        pDC->Draw3dRect(rc, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNSHADOW));
    }
    const CPoint c = rc.CenterPoint();
    if (more)
    {
        // Each chevron is two diagonals of three pixels that meet at the right. For a centre x of
        // 20 the first covers 17 to 19 with its point at 19, the second 20 to 22.
        for (int chevron = 0; chevron < 2; ++chevron)
            for (int i = 0; i < 3; ++i)
            {
                pDC->FillSolidRect(c.x - 3 + chevron * 3 + i, c.y - 2 + i, 1, 1, text);
                pDC->FillSolidRect(c.x - 3 + chevron * 3 + i, c.y + 2 - i, 1, 1, text);
            }
        return size;
    }
    pDC->FillSolidRect(c.x - 2, c.y - 3, 5, 1, text);
    // The rows are 5, 3 and 1 pixels wide and each starts one pixel further in, which makes an
    // arrow pointing down.
    for (int i = 0; i < 3; ++i)
        pDC->FillSolidRect(c.x - 2 + i, c.y + i, 5 - 2 * i, 1, text);
    return size;
}

// ---- Saved state and copies ----

void CWVPRibbonBar::ExchangeQuickAccessBelow(CWVPPropExchange* pPX, BOOL& below)
{
    // Works on the caller's variable, not on the member; ApplyLoadedQuickAccess is what puts a
    // loaded value into effect.
    WVPExchangeBool(pPX, L"ShowQuickAccessBelow", below, FALSE);
}

void CWVPRibbonBar::SaveQuickAccessControls(CWVPPropExchange* pPX)
{
    // LoadQuickAccessControls reads the same section name, so the two have to change together.
    CWVPPropExchangeSectionRef section(pPX->GetSection(L"QuickAccessControls"));
    m_pQuickAccessControls->DoPropExchange(section);
}

// Reads into a separate collection that belongs to no ribbon, so a read that throws leaves the
// current bar as it was. The reference returned is meant for ApplyLoadedQuickAccess, which
// releases it.
CWVPRibbonQuickAccessControls* CWVPRibbonBar::LoadQuickAccessControls(CWVPPropExchange* pPX)
{
    CWVPRibbonQuickAccessControls* loaded = new CWVPRibbonQuickAccessControls(nullptr);
    loaded->SetCommandBars(GetCommandBars());
    try
    {
        CWVPPropExchangeSectionRef section(pPX->GetSection(L"QuickAccessControls"));
        loaded->DoPropExchange(section);
    }
    catch (...)
    {
        // The half-read collection is given up here, as the caller never receives it when the
        // exception goes on.
        loaded->InternalRelease();
        throw;
    }
    return loaded;
}

void CWVPRibbonBar::ApplyLoadedQuickAccess(CWVPRibbonQuickAccessControls* pLoaded, BOOL below)
{
    // The position applies even without a loaded collection; a null pLoaded keeps the present
    // commands.
    m_bQuickAccessBelow = below;
    if (pLoaded)
    {
        ClosePopupsIfAny();
        m_pQuickAccessControls->RemoveAll();
        // A saved group button finds its group by id among this ribbon's groups, or has none.
        for (int i = 0; i < pLoaded->GetCount(); ++i)
            if (auto* popup = DYNAMIC_DOWNCAST(CWVPRibbonGroupControlPopup, pLoaded->GetAt(i)))
                popup->SetGroup(popup->GetID() > 0 ? FindGroup(popup->GetID()) : nullptr);
        // The groups are resolved before this, while the buttons can still be reached through
        // pLoaded.
        m_pQuickAccessControls->TakeOver(pLoaded);
        // The offered commands are duplicated because pLoaded is released next, together with its
        // hold on its own list.
        if (CWVPOriginalControls* offered = pLoaded->GetOriginalControls())
            m_pQuickAccessControls->SetOriginalControls(static_cast<CWVPOriginalControls*>(offered->Duplicate(FALSE)));
        pLoaded->InternalRelease();
    }
    OnControlsChanged();
}

// Replaces this bar's commands with copies, so the two ribbons share no controls. The list of
// offered commands is not copied and no layout is requested here; both are left to the caller.
void CWVPRibbonBar::CopyQuickAccess(CWVPRibbonBar* pSource)
{
    m_bQuickAccessBelow = pSource->m_bQuickAccessBelow;
    m_pQuickAccessControls->RemoveAll();
    CWVPRibbonQuickAccessControls* source = pSource->m_pQuickAccessControls;
    for (int i = 0; i < source->GetCount(); ++i)
        m_pQuickAccessControls->AddClone(source->GetAt(i), -1, FALSE);
}
