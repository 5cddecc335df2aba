/*
 * Builds the ribbon's tab strip and lays out the whole bar: caption band, tab row, groups of the
 * selected tab and quick access row. Tab changes end in RefreshGroupsVisibility, which sets hide
 * flags on the group controls, while most state setters only store a flag and ask for a new
 * layout. CalcDockingLayout measures the height and, on a committing pass, lets RepositionControls
 * store the rectangles that the mouse handlers later test against. Those rectangles are therefore
 * only as fresh as the last committed layout. The order of the layout steps matters, because later
 * steps start from edges and heights that earlier ones computed.
 */
#include "uilib/ribbon/RibbonBar.h"

#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/ControlButton.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/FrameHook.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/ribbon/RibbonBarControlQuickAccessPopup.h"
#include "uilib/ribbon/RibbonControlSystemButton.h"
#include "uilib/ribbon/RibbonControlTab.h"
#include "uilib/ribbon/RibbonControls.h"
#include "uilib/ribbon/RibbonGroup.h"
#include "uilib/ribbon/RibbonGroups.h"
#include "uilib/ribbon/RibbonTab.h"
#include "uilib/tabs/TabPaintManager.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/foundation/DrawHelpers.h"
#include "uilib/themes/RibbonTheme.h"

#include <algorithm>

// VERSIONABLE_SCHEMA makes MFC pass a differing stored schema number on to the class instead of
// rejecting the object at once.
IMPLEMENT_SERIAL(CWVPRibbonBar, CWVPMenuBar, VERSIONABLE_SCHEMA | 0x21)

BEGIN_MESSAGE_MAP(CWVPRibbonBar, CWVPMenuBar)
ON_WM_LBUTTONDBLCLK()
ON_WM_LBUTTONDOWN()
ON_WM_SETCURSOR()
ON_WM_NCHITTEST()
ON_WM_CREATE()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
ON_WM_SHOWWINDOW()
ON_WM_SYSCOLORCHANGE()
ON_MESSAGE(WVP_WM_CONTROLNOTIFY, OnControlNotify)
ON_COMMAND_RANGE(WVP_ID_QUICKACCESSBELOW, WVP_ID_QUICKACCESSABOVE, OnQuickAccessCommand)
END_MESSAGE_MAP()

namespace
{
// One limit serves both directions: CalcDockingLayout compares it with the bar's length and with
// the frame's height.
const int kMinimumVisibleSize = 250;
// The menu bar's flag that leaves per-document menus unswitched.
const DWORD kRibbonFlags = WVP_BARFLAG_STRETCHED | WVP_MENUBAR_NOMDIMENUS;
const int kGroupsExtraHeight = 10;
const int kGroupsRows = 3;
const int kTabsHiddenHeight = 2;
const int kClosedEdge = 2;
const int kTabRowInset = 2;
const int kLeastTabStrip = 6;
const int kBeginGroupGap = 6;
// The quick access row's offset from the caption band's top without a caption band.
const int kQuickAccessEdge = 4;
const int kLeastCaptionHeight = 18;
const int kHeaderTopInset = 4;
const int kLeastHeaderWidth = 40;
// Margins of the groups inside the groups rectangle: left and top are added to the rectangle's
// origin, right and bottom are kept free.
const int kGroupsMarginLeft = 4;
const int kGroupsMarginTop = 3;
const int kGroupsMarginRight = 6;
const int kGroupsMarginBottom = 3;
const UINT kSysCommandFirst = 0xF020;
const UINT kSysCommandLast = 0xF120;

// Marks the control temporary and gives it its id only after it has joined the collection.
CWVPControl* AddOwnControl(CWVPControls* controls, CWVPControl* pControl, int id)
{
    controls->Add(pControl);
    pControl->SetID(id);
    pControl->SetTemporary(TRUE);
    return pControl;
}

// The tab of the strip under a client point, or null.
CWVPTabManagerItem* TabUnder(const CWVPRibbonControlTab* strip, const CRect& rcStrip, CPoint pt)
{
    // The stored strip rectangle is tested before the strip's own hit test, so a hidden strip or
    // an empty rectangle yields null.
    if (!strip || !strip->IsVisible() || !rcStrip.PtInRect(pt))
        return nullptr;
    return strip->HitTest(pt);
}
} // namespace

CWVPRibbonBar::CWVPRibbonBar()
    : m_bRibbonBarVisible(TRUE), m_bGroupsVisible(TRUE), m_bShowTabs(TRUE), m_bQuickAccessBelow(FALSE),
      m_bShowQuickAccess(TRUE), m_bGroupsUpdatePending(FALSE), m_nQuickAccessHeight(0), m_bAllowMinimize(TRUE),
      m_pControlTab(nullptr), m_nMinVisibleWidth(kMinimumVisibleSize), m_pFrameHook(nullptr), m_nGroupsHeight(0),
      m_bMinimized(FALSE), m_bShowCaption(TRUE), m_pTabPaintManager(new CWVPTabPaintManager)
{
    // The base class has already created a plain collection. It is swapped for the ribbon's own
    // kind before any control is added, and the plain one loses its parent before its reference is
    // released, so it cannot point back at this bar.
    CWVPControls* plain = m_pControls;
    m_pControls = new CWVPRibbonControls;
    m_pControls->SetParent(this);
    plain->SetParent(nullptr);
    plain->InternalRelease();
    m_dwStyle &= ~WVP_BARSTYLE_GRIPPER;
    m_dwFlags = kRibbonFlags;
    m_bCustomizable = FALSE;
    InstallTabAppearance();
    RefreshMetrics();

    // The group scroll buttons (right first), then the tab strip.
    CreateScrollButtons(this);
    CreateQuickAccessButtons();
    m_pControlTab = static_cast<CWVPRibbonControlTab*>(
        AddOwnControl(m_pControls, new CWVPRibbonControlTab, WVP_ID_RIBBONCONTROLTAB));
    // The destructor undoes this registration with RemoveTabManager; the two calls must stay
    // paired.
    m_pTabPaintManager->AddTabManager(m_pControlTab);
    EnableAnimation(TRUE);
    SetAnimationParam(TRUE);
}

CWVPRibbonBar::~CWVPRibbonBar()
{
    // Teardown runs from the outside in: the frame hook goes first, then the tabs while the strip
    // still exists, then the strip's registration and the controls. The tab paint manager is
    // released last because the strip is registered with it until then.
    DeleteFrameHook();
    RemoveAllTabs();
    if (m_pControlTab)
        m_pTabPaintManager->RemoveTabManager(m_pControlTab);
    m_contextHeaders.RemoveAll();
    ReleaseQuickAccessControls();
    m_pControls->RemoveAll();
    m_pTabPaintManager->InternalRelease();
}

void CWVPRibbonBar::RefreshMetrics(int fontHeight)
{
    // The bar's own metrics are computed first and then replaced as a whole under the ribbon
    // theme, so fontHeight has no effect on the result there.
    m_metrics.Refresh(fontHeight);
    // Under the ribbon theme the theme's metrics hold (they follow its own font height setting).
    if (CWVPRibbonTheme* theme = CWVPRibbonTheme::FromPaintManager(GetPaintManager()))
        m_metrics = theme->GetMetrics();
    NONCLIENTMETRICSW ncm = {};
    ncm.cbSize = sizeof(ncm);
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0);
    LOGFONTW font = ncm.lfMenuFont;
    // A negative lfHeight asks Windows for a character height rather than a cell height. Only the
    // face and remaining attributes come from the system's menu font; size, weight and italics are
    // set here.
    font.lfHeight = -m_metrics.m_nFontHeight;
    font.lfWeight = FW_NORMAL;
    font.lfItalic = FALSE;
    m_fontRibbon.DeleteObject();
    m_fontRibbon.CreateFontIndirect(&font);
    // The font goes to the bar's own tab paint manager, even when GetTabPaintManager would answer
    // with the theme's.
    m_pTabPaintManager->SetFontIndirect(&font, TRUE);
}

CWVPTabPaintManager* CWVPRibbonBar::GetTabPaintManager() const
{
    CWVPRibbonTheme* theme = CWVPRibbonTheme::FromPaintManager(GetPaintManager());
    return theme ? theme->GetTabPaintManager() : m_pTabPaintManager;
}

// ---- Tabs ----

CWVPRibbonTab* CWVPRibbonBar::AddTab(LPCWSTR caption)
{
    return InsertTab(-1, caption);
}

// A new tab learns its bars, id and caption before it enters the strip, so whatever the insertion
// triggers finds it complete. AddTab passes -1 as the index.
CWVPRibbonTab* CWVPRibbonBar::InsertTab(int index, LPCWSTR caption, int id)
{
    CWVPRibbonTab* tab = new CWVPRibbonTab;
    tab->SetBars(this, this);
    tab->SetID(id);
    tab->SetCaption(caption);
    m_pControlTab->InsertItem(index, tab);
    // The first tab becomes the selected one by itself; later tabs leave the selection alone.
    // IsGroupsVisible needs a selected tab, so without this step the groups area would stay
    // closed.
    if (!GetSelectedTab())
        SelectTab(tab);
    OnContentAdded();
    return tab;
}

void CWVPRibbonBar::OnContentAdded()
{
    DelayLayout();
}

void CWVPRibbonBar::RemoveTab(int index)
{
    // An index out of range is ignored without notification or layout.
    if (index < 0 || index >= GetTabCount())
        return;
    ClosePopupsIfAny();
    m_pControlTab->DeleteItem(index);
    // Deleting may have changed the selection, so the hide flags are worked out again from
    // whichever tab is selected now, possibly none.
    RefreshGroupsVisibility(GetSelectedTab());
    OnControlsChanged();
}

void CWVPRibbonBar::RemoveAllTabs()
{
    ClosePopupsIfAny();
    if (m_pControlTab)
        m_pControlTab->DeleteAllItems();
    m_contextHeaders.RemoveAll();
    SetHighlightedGroup(nullptr);
}

void CWVPRibbonBar::ClosePopupsIfAny()
{
    if (m_pCommandBars)
        m_pCommandBars->ClosePopups();
}

CWVPRibbonTab* CWVPRibbonBar::GetSelectedTab() const
{
    return m_pControlTab ? m_pControlTab->GetSelectedTab() : nullptr;
}

int CWVPRibbonBar::GetTabCount() const
{
    return m_pControlTab ? m_pControlTab->GetItemCount() : 0;
}

CWVPRibbonTab* CWVPRibbonBar::GetTab(int index) const
{
    return m_pControlTab ? m_pControlTab->GetTab(index) : nullptr;
}

void CWVPRibbonBar::SelectTab(int index)
{
    if (!m_pControlTab)
        return;
    m_pControlTab->SetCurSel(index);
}

void CWVPRibbonBar::SelectTab(CWVPRibbonTab* pTab)
{
    if (m_pControlTab)
        m_pControlTab->SetSelectedItem(pTab);
}

// Searches the tabs from left to right and returns the first match, so with duplicate ids the
// group on the earlier tab wins.
CWVPRibbonGroup* CWVPRibbonBar::FindGroup(int id) const
{
    for (int i = 0; i < GetTabCount(); ++i)
        if (CWVPRibbonGroup* group = GetTab(i)->FindGroup(id))
            return group;
    return nullptr;
}

// Sends the record through the strip control and returns the owner's answer; without a strip
// nothing is sent and the answer is 0. The record lives on the stack, so a receiver must not keep
// its address.
int CWVPRibbonBar::NotifyTab(int code, CWVPRibbonTab* pTab)
{
    if (!m_pControlTab)
        return 0;
    NMWVPRIBBONTAB record = {};
    record.hdr.idFrom = WVP_ID_RIBBONCONTROLTAB;
    record.hdr.code = UINT(code);
    record.pControl = m_pControlTab;
    record.pTab = pTab;
    return int(m_pControlTab->NotifyOwnerEx(UINT(code), &record.hdr));
}

int CWVPRibbonBar::OnTabChanging(CWVPRibbonTab* pTab)
{
    return NotifyTab(WVP_RIBBON_TABCHANGING, pTab);
}

void CWVPRibbonBar::OnTabChanged(CWVPRibbonTab* pTab)
{
    NotifyTab(WVP_RIBBON_TABCHANGED, pTab);
}

void CWVPRibbonBar::RefreshGroupsVisibility(CWVPRibbonTab* pTab)
{
    // Group scrolling starts over at the left, since the old offset belonged to the groups shown
    // before.
    m_nGroupsScrollPos = 0;
    // Minimised, no tab counts as shown, so the controls of every group get the hide flag while
    // the selection itself is kept.
    CWVPRibbonTab* shown = m_bMinimized ? nullptr : pTab;
    for (int i = m_pControls->GetCount() - 1; i >= 0; --i)
    {
        CWVPControl* pControl = m_pControls->GetAt(i);
        CWVPRibbonGroup* group = pControl->GetRibbonGroup();
        // Controls outside any group always pass. The final test of shown matters when it is null:
        // a group without a parent tab would otherwise compare equal to it and appear.
        const BOOL visible = !group || (group->GetVisibleFlag() && group->GetParentTab() == shown && shown);
        WVPSetHideFlag(pControl, WVP_HIDE_RIBBONGROUP, !visible);
    }
}

// ---- Heights ----

int CWVPRibbonBar::GetTabsHeight() const
{
    return m_bShowTabs ? m_metrics.m_nTabHeight : kTabsHiddenHeight;
}

int CWVPRibbonBar::CalcGroupsHeight() const
{
    // A height set through SetGroupsHeight wins; zero or less means computing it. With a group
    // caption of 17 and rows of 22 the result is 17 + 3 * 22 + 10 = 93.
    if (m_nGroupsHeight > 0)
        return m_nGroupsHeight;
    return m_metrics.m_nGroupCaptionHeight + kGroupsRows * m_metrics.m_nRowHeight + kGroupsExtraHeight;
}

int CWVPRibbonBar::GetGroupsHeight() const
{
    return IsGroupsVisible() ? CalcGroupsHeight() : 0;
}

int CWVPRibbonBar::GetCaptionHeight() const
{
    if (!IsCaptionVisible())
        return 0;
    // Reads m_nQuickAccessHeight, which must be current. With a system caption of 23, a quick
    // access height of 26 and tabs of 24, the base is 24 and the result max(24, max(26, 22)) = 26.
    // With quick access below or hidden it stays 24.
    const int base = std::max(::GetSystemMetrics(SM_CYCAPTION) + 1, kLeastCaptionHeight);
    if (m_bShowQuickAccess && !m_bQuickAccessBelow)
        return std::max(base, std::max(m_nQuickAccessHeight, GetTabsHeight() - 2));
    return base;
}

CSize CWVPRibbonBar::GetButtonSize() const
{
    // One positive dimension is enough for the set size to count, and it is then returned
    // unchanged, even if the other one is 0.
    if (m_szButtons.cx > 0 || m_szButtons.cy > 0)
        return m_szButtons;
    return CSize(m_metrics.m_nControlHeight, m_metrics.m_nControlHeight);
}

CSize CWVPRibbonBar::GetIconSize() const
{
    if (m_szIcons.cx > 0 || m_szIcons.cy > 0)
        return m_szIcons;
    return CWVPMenuBar::GetIconSize();
}

// ---- Visibility ----

BOOL CWVPRibbonBar::IsGroupsVisible() const
{
    return m_bGroupsVisible && GetSelectedTab() != nullptr && !m_bMinimized;
}

void CWVPRibbonBar::ShowGroups(BOOL show)
{
    m_bGroupsVisible = show;
    OnControlsChanged();
}

void CWVPRibbonBar::ShowTabs(BOOL show)
{
    m_bShowTabs = show;
    OnControlsChanged();
}

BOOL CWVPRibbonBar::IsCaptionVisible() const
{
    // With a frame hook the band shows whatever ShowCaption was given, because the ribbon then
    // draws the frame's caption.
    return IsFrameThemed() || m_bShowCaption;
}

void CWVPRibbonBar::ShowCaption(BOOL show)
{
    m_bShowCaption = show;
    OnControlsChanged();
}

void CWVPRibbonBar::SetRibbonMinimized(BOOL minimized)
{
    // Both sides are negated so that any non-zero BOOL counts as TRUE; an unchanged state causes
    // no layout and closes no popup.
    if (!minimized == !m_bMinimized)
        return;
    m_bMinimized = minimized;
    // Restoring without a selected tab would leave the groups closed, so the first focusable tab
    // is selected.
    if (!minimized && !GetSelectedTab())
        if (CWVPTabManagerItem* first = m_pControlTab->FindNextFocusable(-1, +1))
            m_pControlTab->SetSelectedItem(first);
    // Must follow the assignment of m_bMinimized, which RefreshGroupsVisibility reads to decide
    // whether any group shows.
    RefreshGroupsVisibility(GetSelectedTab());
    OnControlsChanged();
    ClosePopupsIfAny();
}

// ---- Layout ----

CSize CWVPRibbonBar::CalcDockingLayout(int length, DWORD mode)
{
    // Cleared at the start so that the test further down sees only requests raised during this
    // layout.
    m_bGroupsUpdatePending = FALSE;
    const CFrameWnd* frame = GetSiteFrame();
    // Without a site frame the height is 0, so the ribbon counts as not visible.
    const int frameHeight = frame ? WVPSafeWindowRectOfWnd(frame).Height() : 0;
    const BOOL visible = length >= m_nMinVisibleWidth && frameHeight >= m_nMinVisibleWidth;
    if (visible != m_bRibbonBarVisible)
    {
        m_bRibbonBarVisible = visible;
        // The frame draws its own caption while the ribbon hides, and leaves it to the ribbon again.
        if (m_pFrameHook)
            m_pFrameHook->DelayRecalcLayout();
    }
    if (!visible)
    {
        // Nothing shows: every control is out of sight until the frame grows again.
        m_rcGroups.SetRectEmpty();
        m_rcTabControl.SetRectEmpty();
        return CSize(length, 0);
    }
    // Must come before the sum below, because GetCaptionHeight uses this height when quick access
    // sits in the caption.
    m_nQuickAccessHeight = CalcQuickAccessHeight();
    // With a caption of 24, no offset, groups of 93 and tabs of 23 the bar is 140 high. A quick
    // access row of 24 below adds 25, giving 165; with the groups closed and no row below it is 24
    // + 23 + 2 = 49.
    int height = GetCaptionHeight() + GetCaptionOffset() + GetGroupsHeight() + GetTabsHeight();
    if (m_bShowQuickAccess && m_bQuickAccessBelow)
        height += m_nQuickAccessHeight + 1;
    else if (!IsGroupsVisible())
        height += kClosedEdge;
    // A measuring pass stops at the height and leaves the control rectangles as they were.
    if (mode & LM_COMMIT)
    {
        // Before the window exists a null window gives a screen device context, so controls can
        // still be measured.
        CClientDC dc(::IsWindow(m_hWnd) ? this : nullptr);
        RepositionControls(&dc, length, height);
    }
    if (m_bGroupsUpdatePending)
    {
        m_bGroupsUpdatePending = FALSE;
        UpdateControlsCmdUI();
    }
    // The redraw request stays set through measuring passes and is carried out once, by the next
    // committing one.
    if ((m_dwLayoutFlags & 1) && (mode & LM_COMMIT))
    {
        m_dwLayoutFlags &= ~1;
        Redraw();
    }
    return CSize(length, height);
}

// Cuts the bar into bands from top to bottom, then fills the tab row from both ends: system
// button, left controls and quick access from the left, right-aligned controls from the right. The
// tab strip gets what remains between them.
void CWVPRibbonBar::RepositionControls(CDC* pDC, int width, int)
{
    const int tabsHeight = GetTabsHeight();
    const int groupsHeight = GetGroupsHeight();
    CRect rcTabRow(kTabRowInset, 0, width - kTabRowInset, tabsHeight);
    CRect rcGroups(0, tabsHeight, width, tabsHeight + groupsHeight);
    const BOOL captionBand = IsCaptionVisible();
    const int border = m_pFrameHook ? m_pFrameHook->GetFrameBorder() : 0;
    if (captionBand)
    {
        // The band reaches under the frame's borders, so that its pictures meet theirs.
        const int offset = GetCaptionOffset();
        const int captionHeight = GetCaptionHeight();
        // With a border of 8, no offset, a height of 24 and a width of 800 this is (-8, -8, 808,
        // 24). Its bottom is also where the tab row starts.
        m_rcCaption = CRect(-border, offset - border, width + border, offset + captionHeight);
        rcTabRow.OffsetRect(0, captionHeight + offset);
        rcGroups.OffsetRect(0, captionHeight + offset);
        m_rcHeader = CRect(0, 0, width, m_rcCaption.bottom);
        // Without a hook the frame shows its own title, so the ribbon reserves no room for one.
        m_rcCaptionText = m_pFrameHook ? m_rcHeader : CRect(0, 0, 0, 0);
    }
    else
    {
        m_rcCaption.SetRectEmpty();
        m_rcCaptionText.SetRectEmpty();
        m_rcHeader.SetRectEmpty();
    }
    // In the caption band the border cancels the amount by which m_rcCaption.top reaches above the
    // client area.
    const int edge = captionBand ? border : kQuickAccessEdge;
    m_rcQuickAccess = m_bShowQuickAccess && m_bQuickAccessBelow
                          ? CRect(0, rcGroups.bottom, width, rcGroups.bottom + m_nQuickAccessHeight)
                          : CRect(m_nQuickAccessHeight + tabsHeight, m_rcCaption.top + edge - 2, m_rcCaption.right,
                                  m_rcCaption.top + edge + m_nQuickAccessHeight - 3);

    CWVPFontDC font(pDC, GetPaintManager()->GetControlFont(this, FALSE));
    // Controls of the tab row: those of no group that are not the ribbon's own; and the quick
    // access controls.
    std::vector<CWVPControl*> others, quick;
    const CWVPControl* systemButton = GetSystemButton();
    for (int i = 0; i < m_pControls->GetCount(); ++i)
    {
        CWVPControl* pControl = m_pControls->GetAt(i);
        // Tested first, so that a quick access command is never also placed as an ordinary tab-row
        // control.
        if (IsQuickAccessControl(pControl))
        {
            quick.push_back(pControl);
            continue;
        }
        // Each of these is positioned by its own step; placing it here too would overwrite its
        // rectangle and use up tab-row width.
        if (pControl->GetRibbonGroup() || pControl == m_pControlTab || pControl == m_pScrollLeft ||
            pControl == m_pScrollRight || pControl == systemButton)
            continue;
        const UINT id = UINT(pControl->GetID());
        // Both ends of the id range are included. Controls with system command ids belong to the
        // caption and are left to RepositionCaptionButtons.
        if (id >= kSysCommandFirst && id <= kSysCommandLast)
            continue;
        others.push_back(pControl);
    }
    const CRect rcRow(kTabRowInset, rcTabRow.top, width - kTabRowInset, rcTabRow.bottom);
    const int x =
        PlaceTabRowControls(pDC, others, FALSE, RepositionSystemButton(pDC, rcTabRow, kTabRowInset), rcTabRow, rcRow);
    // Takes the x where the left controls ended and returns where the strip may begin, so it has
    // to run between the left controls and the strip.
    const int tabStart = RepositionQuickAccess(pDC, quick, width, x, rcTabRow);
    const int right = PlaceTabRowControls(pDC, others, TRUE, width, rcTabRow, rcRow);
    if (!m_bShowTabs)
        rcTabRow.bottom = rcTabRow.top;
    // The strip needs at least 6 pixels. Starting at 400 with the right controls at 405 it gets an
    // empty rectangle, at 406 it gets its 6. The extra pixel at the bottom overlaps the groups
    // area.
    m_rcTabControl = tabStart + kLeastTabStrip > right ? CRect(0, 0, 0, 0)
                                                       : CRect(tabStart, rcTabRow.top, right, rcTabRow.bottom + 1);
    WVPSetHideFlag(m_pControlTab, WVP_HIDE_HIDDEN, !m_bShowTabs);
    m_pControlTab->SetRect(m_rcTabControl);
    GetTabPaintManager()->RepositionTabControl(m_pControlTab, pDC, m_rcTabControl);

    RepositionGroups(pDC, rcGroups);
    RepositionCaptionButtons(pDC);
    // Runs last: the headers copy the tab rectangles that RepositionTabControl has just laid out,
    // and must fit the free part of the caption.
    if (captionBand)
        RepositionContextHeaders();
}

// Places the tab row's own controls of one side, from the edge inwards: the left ones in order
// from edge, the right-aligned ones in reverse order back from it. Returns the new inner edge.
int CWVPRibbonBar::PlaceTabRowControls(CDC* pDC, const std::vector<CWVPControl*>& controls, BOOL rightAligned, int edge,
                                       const CRect& rcTabRow, const CRect& rcRow)
{
    const int count = int(controls.size());
    for (int n = 0; n < count; ++n)
    {
        // From the left edge 2, controls of 30 and 20, the second beginning a group, sit at 2..32
        // and 38..58, and 58 is returned. Right-aligned from 800, the same two are taken last
        // first: 780..800, then 750..780, returning 750. Their collection order thus still reads
        // left to right.
        CWVPControl* pControl = controls[rightAligned ? count - 1 - n : n];
        // Skips controls of the other side. Both operands are negated to 0 or 1 because the masked
        // flag bit need not equal TRUE.
        if (!(pControl->GetFlags() & WVP_CONTROLFLAG_RIGHTALIGN) != !rightAligned)
            continue;
        WVPSetHideFlag(pControl, WVP_HIDE_RIBBONTABS, !m_bShowTabs);
        // A skipped control leaves the edge where it was, so it takes up no room.
        if (!pControl->IsVisible(WVP_HIDE_WRAP))
            continue;
        const CSize size = pControl->GetSize(pDC);
        if (!rightAligned && pControl->GetBeginGroup())
            edge += kBeginGroupGap;
        // Centres the control vertically: in a row from 24 with height 23, a control 19 high
        // starts at 24 + 4 / 2 = 26.
        const int top = rcTabRow.top + (rcTabRow.Height() - size.cy) / 2;
        const int left = rightAligned ? edge - size.cx : edge;
        WVPSetHideFlag(pControl, WVP_HIDE_WRAP, FALSE);
        pControl->SetRect(CRect(left, top, left + size.cx, top + size.cy));
        edge = rightAligned ? left : left + size.cx;
        pControl->SetRowRect(rcRow);
        pControl->SetWrap(rightAligned);
        // Gaps are added on the left side only; the mark is cleared on the control itself, not
        // just for this pass.
        if (rightAligned)
            pControl->SetBeginGroup(FALSE);
    }
    return edge;
}

void CWVPRibbonBar::RepositionGroups(CDC* pDC, CRect rcGroups)
{
    // Stored before the early exit, so hit tests and drawing see the current rectangle even when
    // the groups are closed.
    m_rcGroups = rcGroups;
    CWVPRibbonTab* tab = GetSelectedTab();
    if (!tab || !IsGroupsVisible())
    {
        ShowScrollButtons(FALSE, FALSE);
        return;
    }
    // Not a real rectangle: left and top are positions, right and bottom are widths to keep free.
    // A groups area starting at (0, 47) gives (4, 50, 6, 3).
    const CRect margins(rcGroups.left + kGroupsMarginLeft, rcGroups.top + kGroupsMarginTop, kGroupsMarginRight,
                        kGroupsMarginBottom);
    tab->GetGroups()->CalcLayout(pDC, rcGroups.Width(), 0, margins);
}

void CWVPRibbonBar::RepositionContextHeaders()
{
    // The headers are rebuilt from scratch on each layout, since tab positions, captions and
    // colours may have changed.
    m_contextHeaders.RemoveAll();
    if (!IsCaptionVisible() || GetTabCount() == 0)
        return;
    if (!m_pFrameHook && m_bShowQuickAccess && !m_bQuickAccessBelow)
        m_rcHeader.left = GetQuickAccessEnd();
    CWVPRibbonTabContextHeader* run = nullptr;
    for (int i = 0; i < GetTabCount(); ++i)
    {
        CWVPRibbonTab* tab = GetTab(i);
        tab->SetContextHeader(nullptr);
        // A hidden tab is passed over without ending the run, so visible tabs on either side of it
        // can share a header. A visible tab without a context colour or caption does end it.
        if (!tab->IsVisible())
            continue;
        if (tab->GetContextColor() == wvpRibbonTabContextColorNone || tab->GetContextCaption().IsEmpty())
        {
            run = nullptr;
            continue;
        }
        const CRect rcTab = tab->GetRect();
        // Colour and caption must both match. Two neighbouring tabs at 200..260 and 260..330 with
        // the same pair share one header from 200 to 330.
        if (run && run->m_nColor == tab->GetContextColor() && run->m_strCaption == tab->GetContextCaption())
        {
            run->m_rcRect.right = rcTab.right;
            run->m_pLastTab = tab;
            tab->SetContextHeader(run);
            continue;
        }
        run = new CWVPRibbonTabContextHeader(tab);
        run->m_rcRect = CRect(rcTab.left, m_rcCaption.top + kHeaderTopInset, rcTab.right, m_rcCaption.bottom);
        m_contextHeaders.Add(run);
    }
    if (m_contextHeaders.GetCount() == 0)
        return;
    if (!FitContextHeaders(m_rcHeader.left, m_rcHeader.right))
    {
        // The tabs drop their header pointers before the collection is emptied, so none keeps
        // pointing at a removed header.
        for (int i = 0; i < GetTabCount(); ++i)
            GetTab(i)->SetContextHeader(nullptr);
        m_contextHeaders.RemoveAll();
        return;
    }
    PlaceCaptionTextBesideHeaders();
}

// Relies on the headers being in left-to-right order. The first pass pushes headers right, away
// from the left limit, and the second pushes them left, away from the right limit; each stops at
// the first header that needs no move.
BOOL CWVPRibbonBar::FitContextHeaders(int left, int right)
{
    for (int i = 0; i < m_contextHeaders.GetCount(); ++i)
    {
        CRect& rc = m_contextHeaders.GetAt(i)->m_rcRect;
        if (rc.left >= left)
            break;
        rc.left = left;
        // Keeps at least 40 pixels: with a limit of 100, a header at 60..120 becomes 100..140, and
        // the next one must start at 140 or later.
        rc.right = std::max(int(rc.right), left + kLeastHeaderWidth);
        left = rc.right;
    }
    for (int i = m_contextHeaders.GetCount() - 1; i >= 0; --i)
    {
        CRect& rc = m_contextHeaders.GetAt(i)->m_rcRect;
        if (rc.right <= right)
            break;
        rc.right = right;
        // With a limit of 400, a header at 380..450 becomes 360..400, and its left neighbour must
        // then end by 360.
        rc.left = std::min(int(rc.left), right - kLeastHeaderWidth);
        right = rc.left;
        // Here left is the limit as the first pass left it, after any pushed headers. Falling
        // below it means there is not enough room, and the caller drops all headers.
        if (right < left)
            return FALSE;
    }
    return TRUE;
}

// ---- Mouse ----

void CWVPRibbonBar::OnLButtonDown(UINT flags, CPoint pt)
{
    CWVPTabManagerItem* tab = TabUnder(m_pControlTab, m_rcTabControl, pt);
    // Recorded on every press, before the click can change the selection, because OnLButtonDblClk
    // needs to know what was selected beforehand. A minimised ribbon with no tab popup open does
    // not count, so that press still goes through PerformClick.
    m_bSelectedTabClicked = tab && tab == GetSelectedTab() && !(m_bMinimized && !m_pControlTab->IsTabPopupOpen());
    // Checked before the caption, since headers lie inside the caption band and would otherwise
    // start moving the frame.
    if (CWVPRibbonTabContextHeader* header = m_contextHeaders.HitTest(pt))
    {
        SelectTab(header->m_pFirstTab);
        return;
    }
    if (const int hitCode = HitTestCaption(pt))
    {
        // The caption band moves or sizes the frame as its own caption would.
        ClosePopupsIfAny();
        // Pending painting is finished first, because DefWindowProc runs the move or size loop and
        // returns only when that ends.
        UpdateWindow();
        CFrameWnd* frame = GetSiteFrame();
        // A maximised frame is not moved or sized, but the press is still used up here and reaches
        // no control.
        if (frame && !frame->IsZoomed())
        {
            CPoint screen = pt;
            ClientToScreen(&screen);
            frame->DefWindowProc(WM_NCLBUTTONDOWN, WPARAM(hitCode), MAKELPARAM(screen.x, screen.y));
        }
        return;
    }
    if (m_rcTabControl.PtInRect(pt))
        ClosePopupsIfAny();
    // A press on the already selected tab skips PerformClick and goes to the base class. For
    // another tab, a handled click ends here unless the ribbon is minimised.
    if (!m_bSelectedTabClicked && m_pControlTab && m_pControlTab->IsVisible() && m_rcTabControl.PtInRect(pt) &&
        m_pControlTab->PerformClick(m_hWnd, pt))
    {
        if (!m_bMinimized)
            return;
        // The strip's click (through the bar's own handling below) drops the selected tab's
        // groups down, once.
        m_bSelectedTabClicked = TRUE;
    }
    CWVPMenuBar::OnLButtonDown(flags, pt);
}

void CWVPRibbonBar::OnLButtonDblClk(UINT flags, CPoint pt)
{
    const BOOL onHeader = m_contextHeaders.HitTest(pt) != nullptr;
    // Only HTCAPTION counts, so a double click on the top sizing edge goes on to the code below.
    // Context headers act as caption only when a frame hook is present.
    if (HitTestCaption(pt) == HTCAPTION || (onHeader && IsFrameThemed()))
    {
        // Maximise or restore, as a double click on the frame's caption does.
        if (CFrameWnd* frame = GetSiteFrame())
        {
            CPoint screen = pt;
            ClientToScreen(&screen);
            frame->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(screen.x, screen.y));
        }
        return;
    }
    CWVPTabManagerItem* tab = TabUnder(m_pControlTab, m_rcTabControl, pt);
    // The first click has already been handled, so a tab that was just selected by it passes this
    // test too; m_bSelectedTabClicked tells the two cases apart.
    if (tab && tab == GetSelectedTab() && m_bAllowMinimize)
    {
        // Only a double click whose first click found the tab already selected minimises.
        if (m_bMinimized)
            SetRibbonMinimized(FALSE);
        else if (m_bSelectedTabClicked)
            SetRibbonMinimized(TRUE);
        m_bSelectedTabClicked = TRUE;
    }
    // Also reached after the ribbon was minimised or restored above; only the caption case returns
    // early.
    CWVPMenuBar::OnLButtonDblClk(flags, pt);
}
