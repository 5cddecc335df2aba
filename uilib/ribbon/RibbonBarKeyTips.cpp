// The ribbon's keyboard tips and frame accelerators: which tips each level makes and where they
// sit, what choosing one does, and how Alt, Alt+digit and Alt+letter enter the keyboard mode.
#include "uilib/ribbon/RibbonBar.h"

#include "uilib/commandbars/CommandBarKeyboardTip.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/KeyMatchesChar.h"
#include "uilib/ribbon/RibbonControlSystemButton.h"
#include "uilib/ribbon/RibbonControlTab.h"
#include "uilib/ribbon/RibbonGroup.h"
#include "uilib/ribbon/RibbonGroupControlPopup.h"
#include "uilib/ribbon/RibbonGroupOption.h"
#include "uilib/ribbon/RibbonGroups.h"
#include "uilib/ribbon/RibbonQuickAccessControls.h"
#include "uilib/ribbon/RibbonTab.h"

namespace
{
// Tip alignments: centred on x with the top at y, left edge at x centred on y, centred on both.
const int kAlignBelow = CWVPCommandBarKeyboardTip::AlignCenterX;
// CreateControlKeyboardTip can add this flag to kAlignBeside, which gives the same bits as
// kAlignCentered.
const int kAlignBeside = CWVPCommandBarKeyboardTip::AlignCenterY;
const int kAlignCentered = CWVPCommandBarKeyboardTip::AlignCenterX | CWVPCommandBarKeyboardTip::AlignCenterY;
// Quick access commands get numbers 1..9, then 01..09; no more are labelled.
const int kSingleDigitTips = 9;
const int kQuickAccessTips = 18;
// Distances of the tips from the edges they hang on.
const int kQuickAccessTipRise = 11;
const int kTabTipRise = 9;
const int kOptionTipRise = 6;
const int kCaptionGap = 2;
const int kRowTipIndent = 11;
const int kCheckTipIndent = 6;
const int kCaptionTopGap = 2;
// The button of a group folded into a popup is labelled with this before its letters.
const wchar_t kReducedGroupPrefix[] = L"Z";
// Digits as frame accelerators of the quick access commands.
const UINT kFirstDigitKey = 0x31;
const UINT kLastDigitKey = 0x39;

// GetKeyState returns a negative value while the key is down, so the sign is the whole test.
BOOL IsCtrlDown()
{
    return ::GetKeyState(VK_CONTROL) < 0;
}

// The number n counts from 1: 9 gives "9", 10 gives "01" and 18 gives "09". The leading zero keeps
// the second run apart from the first. A number above 18 would come out with three digits, which
// the kQuickAccessTips limit prevents.
CString QuickAccessTipText(int n)
{
    CString text;
    if (n <= kSingleDigitTips)
        text.Format(L"%i", n);
    else
        text.Format(L"0%i", n - kSingleDigitTips);
    return text;
}

// A tab can take Alt+letter when its caption marks a letter with '&'.
BOOL TabTakesKey(CWVPRibbonTab* pTab, UINT key)
{
    if (!pTab || !pTab->IsEnabled() || !pTab->IsVisible())
        return FALSE;
    BOOL marked = FALSE;
    const WCHAR ch = WVPCaptionAccelerator(pTab->GetCaption(), &marked);
    return marked && WVPKeyMatchesChar(ch, key);
}
} // namespace

// Tip creation and the Alt+digit accelerators both take their commands from here, so they work on
// the same collection.
CWVPControls* CWVPRibbonBar::GetKeyTipQuickAccessControls() const
{
    return GetQuickAccessControls();
}

CWVPControl* CWVPRibbonBar::GetKeyTipSystemButton() const
{
    return GetSystemButton();
}

// Fills the manager's tip list for its current level. Level 1 labels the quick access commands,
// the tabs and the system button; any other level labels the groups of the selected tab, or
// nothing when no tab is selected.
void CWVPRibbonBar::CreateKeyboardTips()
{
    CWVPCommandBarManager* manager = GetCommandBars();
    if (!manager)
        return;
    if (manager->GetKeyboardTipsLevel() != 1)
    {
        if (CWVPRibbonTab* tab = GetSelectedTab())
            CreateGroupsKeyboardTips(this, m_rcGroups, tab);
        return;
    }

    if (CWVPControls* quickAccess = GetKeyTipQuickAccessControls())
    {
        int n = 1;
        // Hidden commands are passed over without using up a number, because n moves on only where
        // a tip is made. If the second of three commands is hidden, the third is labelled "2".
        for (int i = 0; i < quickAccess->GetCount() && n <= kQuickAccessTips; ++i)
        {
            CWVPControl* pControl = quickAccess->GetAt(i);
            if (!pControl->IsVisible())
                continue;
            const CRect rc = pControl->GetRect();
            CWVPCommandBarKeyboardTip* pTip = new CWVPCommandBarKeyboardTip(
                manager, pControl, pControl->GetCaption(), rc.CenterPoint().x, rc.bottom - kQuickAccessTipRise,
                kAlignBelow, pControl->GetEnabled() != 0);
            pTip->SetTipText(QuickAccessTipText(n++));
            manager->GetKeyboardTips().Add(pTip);
        }
    }

    for (int i = 0; i < GetTabCount(); ++i)
    {
        CWVPRibbonTab* tab = GetTab(i);
        const CString caption = tab->GetCaption();
        // Disabled tabs are dropped here, which is why the tip below can be created as enabled
        // without asking the tab again.
        if (caption.IsEmpty() || !tab->IsEnabled() || !tab->IsVisible())
            continue;
        const CRect rc = tab->GetRect();
        manager->GetKeyboardTips().Add(new CWVPCommandBarKeyboardTip(manager, tab, caption, rc.CenterPoint().x,
                                                                     rc.bottom - kTabTipRise, kAlignBelow, TRUE));
    }

    if (CWVPControl* system = GetKeyTipSystemButton())
    {
        const CRect rc = system->GetRect();
        manager->GetKeyboardTips().Add(new CWVPCommandBarKeyboardTip(manager, system, system->GetCaption(),
                                                                     rc.CenterPoint().x, rc.CenterPoint().y,
                                                                     kAlignCentered, system->GetEnabled() != 0));
    }
}

// Hidden groups are walked as well: their tips are made but kept invisible, so their letters can
// still be chosen.
void CWVPRibbonBar::CreateGroupsKeyboardTips(CWVPCommandBar* pBar, CRect rcGroups, CWVPRibbonTab* pTab)
{
    CWVPRibbonGroups* groups = pTab ? pTab->GetGroups() : nullptr;
    if (!groups)
        return;
    for (int i = 0; i < groups->GetCount(); ++i)
    {
        CWVPRibbonGroup* group = groups->GetAt(i);
        CreateGroupKeyboardTips(pBar, rcGroups, group, group->IsVisible());
    }
}

// Covers the group's own controls, then its option button, then the button it folds into. Either
// button may be null, since CreateControlKeyboardTip ignores a null control.
void CWVPRibbonBar::CreateGroupKeyboardTips(CWVPCommandBar* pBar, CRect rcGroups, CWVPRibbonGroup* pGroup, BOOL shown)
{
    for (int i = 0; i < pGroup->GetCount(); ++i)
        CreateControlKeyboardTip(pBar, rcGroups, pGroup->GetAt(i), nullptr, shown);
    CWVPControl* option = pGroup->GetControlGroupOption();
    if (option && !(option->GetHideFlags() & WVP_HIDE_HIDDEN))
        CreateControlKeyboardTip(pBar, rcGroups, option, nullptr, shown);
    CreateControlKeyboardTip(pBar, rcGroups, pGroup->GetControlGroupPopup(), kReducedGroupPrefix, shown);
}

// Makes one tip and places it by the first layout case that fits the control. A control that is
// not visible still gets a tip, an invisible one: OnControlKeyboardTip uses exactly that to reach
// controls inside a folded group.
void CWVPRibbonBar::CreateControlKeyboardTip(CWVPCommandBar* pBar, CRect rcGroups, CWVPControl* pControl,
                                             LPCWSTR prefix, BOOL shown)
{
    CWVPCommandBarManager* manager = pBar ? pBar->GetCommandBars() : nullptr;
    if (!manager || !pControl || (pControl->GetFlags() & WVP_CONTROLFLAG_SKIPFOCUS))
        return;
    CWVPRibbonGroup* group = pControl->GetRibbonGroup();
    const CString caption = pControl->GetCaption();
    const CString explicitTip = pControl->GetKeyboardTip();
    // Without a group there is no geometry to place the tip by, and without a caption or an
    // explicit tip there is no text to make it from.
    if (!group || (caption.IsEmpty() && explicitTip.IsEmpty()))
        return;

    const CRect rc = pControl->GetRect();
    const CRect rcGroup = group->GetRect();
    CWVPRibbonBar* ribbon = group->GetRibbonBar();
    const int captionHeight = ribbon ? ribbon->GetMetrics().m_nGroupCaptionHeight : 0;
    // For a group from top 0 to bottom 90 with a caption height of 17, captionTop is 90 - 17 + 2 =
    // 75 and body is 75. The cases below measure against these two values.
    const int captionTop = rcGroup.bottom - captionHeight + kCaptionTopGap;
    const int body = captionTop - rcGroup.top;
    const CRect rcCaption(rcGroup.left, captionTop, rcGroup.right, rcGroup.bottom);
    const int type = pControl->GetType();
    CRect meet;
    CPoint pt;
    int align;
    // This test comes first, so a control that reaches into the caption strip is placed below the
    // groups whatever its style or type.
    if (meet.IntersectRect(rc, rcCaption))
    {
        // The option button in the caption: below the groups.
        pt = CPoint(rc.CenterPoint().x, rcGroups.bottom - kOptionTipRise);
        align = kAlignBelow;
    }
    else if (pControl->GetStyle() == wvpButtonIconAndCaptionBelow && rc.Height() > body / 2)
    {
        // Large buttons, those taller than half the body (over 37 when body is 75), share one line
        // just above the caption, at 73 in that example.
        pt = CPoint(rc.CenterPoint().x, captionTop - kCaptionGap);
        align = kAlignCentered;
    }
    else if (type == wvpControlGallery)
    {
        // A gallery gets its tip on the same line, but at its right edge.
        pt = CPoint(rc.right, captionTop - kCaptionGap);
        align = kAlignCentered;
    }
    else
    {
        // Small controls: the tip sits on the row the control is in (top, middle or bottom).
        const int centre = rc.CenterPoint().y;
        // With top 0 and body 75, a centre above 25 puts the tip at 2, a centre below 50 puts it
        // at 73, and one in between keeps its own height less a pixel. Controls of one row so get
        // tips on one line even if their heights differ slightly.
        if (centre < rcGroup.top + body / 3)
            pt.y = rcGroup.top + kCaptionGap;
        else if (centre > rcGroup.top + 2 * body / 3)
            pt.y = captionTop - kCaptionGap;
        else
            pt.y = centre - 1;
        pt.x = rc.left + kRowTipIndent;
        align = kAlignBeside;
        if (type == wvpControlCheckBox || type == wvpControlRadioButton)
            pt.x = rc.left + kCheckTipIndent;
        else if ((type == wvpControlEdit || type == wvpControlComboBox) && pControl->GetOwnStyle() == 0)
        {
            // An edit or combo box with no style of its own has its tip centred in both
            // directions.
            pt.x = rc.CenterPoint().x;
            align |= kAlignBelow;
        }
    }

    CWVPCommandBarKeyboardTip* pTip =
        new CWVPCommandBarKeyboardTip(manager, pControl, caption, pt.x, pt.y, align, pControl->GetEnabled() != 0);
    pTip->m_strExplicitTip = explicitTip;
    if (prefix)
        pTip->SetPrefix(prefix);
    CRect inside;
    // The intersection equals rc only when the control lies wholly inside the groups area. With
    // the area ending at 500, a control from 480 to 520 is cut to 480..500, so its tip stays
    // invisible while it is partly scrolled out.
    const BOOL withinGroups = inside.IntersectRect(rc, rcGroups) && inside == rc;
    pTip->SetVisible(shown && withinGroups && pControl->IsVisible());
    manager->GetKeyboardTips().Add(pTip);
}

// Choosing a tab goes on to that tab's groups; every other tip is handed to the control path.
void CWVPRibbonBar::OnKeyboardTip(CWVPCommandBarKeyboardTip* pTip)
{
    CCmdTarget* pOwner = pTip->GetOwner();
    if (pOwner && pOwner->IsKindOf(RUNTIME_CLASS(CWVPRibbonTab)))
    {
        // The tab is fetched before the tips are hidden, because hiding deletes them and pTip must
        // not be read afterwards.
        CWVPRibbonTab* tab = static_cast<CWVPRibbonTab*>(pOwner);
        HideKeyboardTips();
        EnterTabByKeyboard(tab->GetIndex());
        return;
    }
    OnControlKeyboardTip(this, pTip);
}

// Activates the control behind a tip, directly if it is visible, or by way of its group's popup if
// folding hid it. A control hidden for another reason is left alone.
void CWVPRibbonBar::OnControlKeyboardTip(CWVPCommandBar* pBar, CWVPCommandBarKeyboardTip* pTip)
{
    CCmdTarget* pOwner = pTip->GetOwner();
    if (!pOwner || !pOwner->IsKindOf(RUNTIME_CLASS(CWVPControl)))
        return;
    CWVPControl* pControl = static_cast<CWVPControl*>(pOwner);
    CWVPCommandBarManager* manager = pBar->GetCommandBars();
    // Hiding the tips deletes them: what the chosen one says is read first.
    const BOOL tipShown = pTip->IsVisible();
    // The extra reference keeps the control alive until the end, even if hiding the tips or
    // activating it takes it off its bar.
    pControl->InternalAddRef();
    pBar->HideKeyboardTips();
    CWVPRibbonGroup* group = pControl->GetRibbonGroup();
    // The comparison is exact: a control that carries another hide flag besides the folding one
    // does not open the popup.
    if (!tipShown && pControl->GetHideFlags() == WVP_HIDE_WRAP && group)
    {
        // Hidden because its group is folded: open the group's popup and go on there.
        CWVPRibbonGroupControlPopup* popup = group->GetControlGroupPopup();
        CWVPCommandBar* pParent = popup ? popup->GetParent() : nullptr;
        if (pParent && popup->IsVisible())
        {
            // The folded button is scrolled into view before its popup opens.
            pParent->EnsureVisible(popup);
            pParent->SetTrackingMode(1, FALSE, TRUE);
            pParent->SetPopuped(popup->GetIndex(), TRUE);
            CWVPCommandBar* pPopupBar = popup->GetCommandBar();
            // The control's position in the group serves as its index in the popup's bar, so the
            // two must list their controls in the same order. The range check below covers a popup
            // with fewer controls.
            const int position = group->IndexOf(pControl);
            if (manager && pPopupBar && pPopupBar->GetTrackingMode() && position >= 0 &&
                position < pPopupBar->GetControlCount())
            {
                manager->ShowKeyboardTips(pPopupBar, 1);
                if (CWVPControl* pTarget = pPopupBar->GetControl(position))
                {
                    pTarget->InternalAddRef();
                    pTarget->ActivateByKeyboard();
                    pTarget->InternalRelease();
                }
            }
        }
    }
    else if (pControl->IsVisible())
        pControl->ActivateByKeyboard();
    pControl->InternalRelease();
}

// Needs m_pControlTab to exist; OnFrameAccel checks that before it gets here.
void CWVPRibbonBar::TrackTabStripByKeyboard()
{
    SetTrackingMode(1, FALSE, TRUE);
    SetSelected(m_pControlTab->GetIndex(), TRUE);
    m_pControlTab->SetFocused(TRUE);
}

// The tab is selected first, so that the popup or the tips that follow belong to it. Level 2 then
// makes CreateKeyboardTips take its groups branch.
void CWVPRibbonBar::EnterTabByKeyboard(int index)
{
    SelectTab(index);
    TrackTabStripByKeyboard();
    if (m_bMinimized)
    {
        // The minimised ribbon shows the tab's groups in the tab strip's popup, which the bar
        // records as its open popup.
        m_pControlTab->ShowTabPopup(TRUE);
        return;
    }
    if (m_pCommandBars)
        m_pCommandBars->ShowKeyboardTips(this, 2);
}

// Returns TRUE when the key has been dealt with. Alt is tried first, then the digits, then the
// tabs; a digit that finds no enabled command falls through to the tabs.
BOOL CWVPRibbonBar::OnFrameAccel(UINT key)
{
    CWVPCommandBarManager* manager = m_pCommandBars;
    // Windows reports AltGr as Ctrl+Alt, so this test also leaves characters typed with AltGr to
    // the focused window.
    if (IsCtrlDown() || !manager || !m_pControlTab)
        return FALSE;

    if (key == VK_MENU)
    {
        // A hidden ribbon has no tips to show: Alt does nothing at all.
        if (!m_bRibbonBarVisible || !::IsWindowVisible(m_hWnd))
            return TRUE;
        // Without tabs Alt is not taken, and the caller may use it otherwise.
        if (GetTabCount() == 0)
            return FALSE;
        manager->ClosePopups();
        manager->ShowKeyboardCues(TRUE);
        if (m_bMinimized)
            SetTrackingMode(1, TRUE, TRUE);
        else
            TrackTabStripByKeyboard();
        manager->ShowKeyboardTips(this, 1);
        return TRUE;
    }

    if (key >= kFirstDigitKey && key <= kLastDigitKey)
    {
        // Counted among the commands shown or pushed out by the overflow, unlike the tips.
        CWVPControls* quickAccess = GetKeyTipQuickAccessControls();
        // The digit becomes an index from 0: key 3 (0x33) gives 2, and the loop counts that down
        // over the eligible commands to stop at the third.
        int wanted = int(key - kFirstDigitKey);
        CWVPControl* pTarget = nullptr;
        for (int i = 0; quickAccess && i < quickAccess->GetCount() && !pTarget; ++i)
        {
            CWVPControl* pControl = quickAccess->GetAt(i);
            if (pControl->GetHideFlags() != 0 && pControl->GetHideFlags() != WVP_HIDE_WRAP)
                continue;
            if (wanted-- == 0)
                pTarget = pControl;
        }
        if (pTarget && pTarget->GetEnabled())
        {
            manager->ClosePopups();
            manager->ShowKeyboardCues(TRUE);
            SetTrackingMode(1, FALSE, TRUE);
            // GetIndex is a position within the command's own collection, so it can select an item
            // here only if that collection is the ribbon's.
            if (pTarget->GetControls() == m_pControls)
                SetSelected(pTarget->GetIndex(), TRUE);
            pTarget->InternalAddRef();
            pTarget->ActivateByKeyboard();
            pTarget->InternalRelease();
            return TRUE;
        }
    }

    for (int i = 0; i < GetTabCount(); ++i)
    {
        if (!TabTakesKey(GetTab(i), key))
            continue;
        // While the bar is already tracking, its popups are left to the tab change.
        if (!GetTrackingMode())
            manager->ClosePopups();
        manager->ShowKeyboardCues(TRUE);
        EnterTabByKeyboard(i);
        return TRUE;
    }
    return FALSE;
}
