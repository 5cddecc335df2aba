// The ribbon's input (tips, keyboard cues, tracking, special keys, the customise drop, mouse and
// hooked frame messages, visibility changes) and its saved state, copy and command-bar passes.
#include "uilib/ribbon/RibbonBar.h"

#include "uilib/commandbars/BarExchangeOptions.h"
#include "uilib/commandbars/CommandBarList.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/FrameHook.h"
#include "uilib/commandbars/MouseManager.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/ribbon/RibbonControlSystemButton.h"
#include "uilib/ribbon/RibbonControlTab.h"
#include "uilib/ribbon/RibbonGroup.h"
#include "uilib/ribbon/RibbonGroupControlPopup.h"
#include "uilib/ribbon/RibbonGroups.h"
#include "uilib/ribbon/RibbonQuickAccessControls.h"
#include "uilib/ribbon/RibbonTab.h"
#include "uilib/tooltips/ToolTipContext.h"
#include "uilib/foundation/PropExchange.h"
#include "uilib/themes/RibbonTheme.h"

namespace
{
// Schemas after which a value is in the stream ("above N").
const UINT kAboveMinimized = 18;
// The test is a strict greater-than: a stream of schema 23 has no Customizable value, one of
// schema 24 has it.
const UINT kAboveCustomizable = 23;
// The frame's window menu, asked for with the screen point.
const UINT kWindowMenuMessage = 0x313;
const int kTrackingNone = 0;

// Saved flags are 0 or 1; anything else is a damaged stream.
void ExchangeCheckedBool(CWVPPropExchange* pPX, LPCWSTR name, BOOL& value, BOOL defaultValue)
{
    // Storing writes any non-zero value as 1, so what is saved here passes the check below when it
    // is loaded again.
    BOOL saved = value ? TRUE : FALSE;
    WVPExchangeBool(pPX, name, saved, defaultValue);
    if (!pPX->IsLoading())
        return;
    // Throwing before the assignment leaves the caller's value as it was; a saved 2, for instance,
    // ends the load here.
    if (saved != FALSE && saved != TRUE)
        AfxThrowArchiveException(CArchiveException::badIndex, nullptr);
    value = saved;
}

// Holds one reference on a bar made for a load or a copy.
class BarReference
{
  public:
    // Takes over the reference the caller already holds and adds none, so the target must not be
    // released elsewhere for that same reference.
    explicit BarReference(CCmdTarget* pTarget) : m_pTarget(pTarget)
    {
    }
    ~BarReference()
    {
        // Runs on normal exit and while an exception unwinds, so a load that throws halfway still
        // gives up its temporary bar.
        if (m_pTarget)
            m_pTarget->InternalRelease();
    }
    // A copy would release the same single reference a second time.
    BarReference(const BarReference&) = delete;
    BarReference& operator=(const BarReference&) = delete;

  private:
    CCmdTarget* m_pTarget;
};
} // namespace

// ---- Tips, cues, tracking and keys ----

INT_PTR CWVPRibbonBar::OnToolHitTest(CPoint point, TOOLINFOW* info) const
{
    // Tabs are asked first and their hit wins; the base class test runs only when no tab is under
    // the point.
    if (m_pControlTab && m_pControlTab->IsVisible() && ::IsWindow(m_hWnd))
    {
        const INT_PTR tab = m_pControlTab->PerformToolHitTest(m_hWnd, point, info);
        if (tab != -1)
            return tab;
    }
    const INT_PTR hit = CWVPMenuBar::OnToolHitTest(point, info);
    // The larger structure size shows that lParam can be read as a WVP_TOOLTIP_EXTRA pointer. With
    // a plain TOOLINFOW, or no extra data, the hit is returned unchanged.
    if (hit == -1 || !info || info->cbSize != WVP_TOOLINFO_EX_SIZE || !info->lParam)
        return hit;
    if (!m_pToolTipContext || !m_pToolTipContext->IsShowTitleAndDescription())
        return hit;
    auto* extra = reinterpret_cast<WVP_TOOLTIP_EXTRA*>(info->lParam);
    const auto* pControl = reinterpret_cast<const CWVPControl*>(extra->dwUserValue);
    // A group control's tip opens below the whole groups area, not over the neighbouring controls.
    if (pControl && pControl->GetRibbonGroup())
        extra->rcAnchor = m_rcGroups;
    return hit;
}

BOOL CWVPRibbonBar::IsKeyboardCuesVisible() const
{
    if (!m_pCommandBars)
        return TRUE;
    // With cues hidden until asked for, the ribbon shows key tips instead of underlines.
    if (m_pCommandBars->m_bKeyboardCuesOption)
        return FALSE;
    return m_pCommandBars->IsKeyboardCuesVisible();
}

BOOL CWVPRibbonBar::SetTrackingMode(int mode, BOOL selectFirst, BOOL keyboard)
{
    // The point (-1, -1) lies outside the tabs, so the tab control drops its hot item before the
    // mode changes.
    if (m_pControlTab && ::IsWindow(m_hWnd))
        m_pControlTab->PerformMouseMove(m_hWnd, CPoint(-1, -1));
    // The group highlight is dropped when tracking starts, ends or changes mode. A call that goes
    // from none to none, as a right click outside tracking makes, leaves it alone.
    if (m_nTrackingMode != kTrackingNone || mode != kTrackingNone)
        SetHighlightedGroup(nullptr);
    return CWVPMenuBar::SetTrackingMode(mode, selectFirst, keyboard);
}

// ---- Customise drop ----

CWVPControl* CWVPRibbonBar::InsertDroppedControl(CWVPControl* pDragged, int insertAt, BOOL after)
{
    // A drop beside a group control lands in that group, at the same place.
    CWVPControl* pAt = m_pControls->GetAt(after ? insertAt - 1 : insertAt);
    // With `after` set, the neighbour is the control before the insert position. For insertAt 5
    // that is control 4; if it has index 2 in its group, the clone goes in at 3. Without `after`,
    // control 5 is the neighbour and the clone takes that control's own index.
    CWVPRibbonGroup* group = pAt ? pAt->GetRibbonGroup() : nullptr;
    const int inGroup = group ? group->IndexOf(pAt) : -1;
    if (inGroup >= 0)
        return group->AddClone(pDragged, inGroup + (after ? 1 : 0), TRUE);
    // Reached when there is no neighbour, or when it belongs to no group or is not found in the
    // one it names; the clone then goes straight into the bar's controls.
    return m_pControls->AddClone(pDragged, insertAt, TRUE);
}

// ---- Visibility ----

void CWVPRibbonBar::SetVisible(BOOL visible)
{
    // Visibility is compared before and after the base call, so the frame is laid out again only
    // when the result really changed.
    const BOOL before = IsVisible();
    CWVPMenuBar::SetVisible(visible);
    if (m_pFrameHook && before != IsVisible())
        m_pFrameHook->RecalcFrameLayout();
}

void CWVPRibbonBar::OnShowWindow(BOOL show, UINT status)
{
    CWVPMenuBar::OnShowWindow(show, status);
    // The negations reduce both values to 0 or 1, so two different non-zero values count as equal.
    if (!m_pFrameHook || !show == !m_bRibbonBarVisible)
        return;
    // The flag is stored before the layout runs, so code called from the layout sees the new
    // state.
    m_bRibbonBarVisible = show;
    m_pFrameHook->RecalcFrameLayout();
}

void CWVPRibbonBar::OnSysColorChange()
{
    CWVPMenuBar::OnSysColorChange();
    // Metrics are refreshed before the tabs are repositioned, so that the tabs are placed with the
    // new values.
    GetPaintManager()->RefreshMetrics();
    if (m_pControlTab)
        m_pControlTab->Reposition();
}

int CWVPRibbonBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWVPMenuBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Hooking waits until the base class has created the window; a failed creation returns above
    // and hooks nothing.
    HookFrameWindows();
    return 0;
}

// ---- Mouse ----

void CWVPRibbonBar::OnRButtonDown(UINT flags, CPoint pt)
{
    if (!m_pCommandBars)
        return;
    if (IsCustomizeMode())
    {
        CWVPMenuBar::OnRButtonDown(flags, pt);
        return;
    }
    // Outside customize mode a right press ends tracking first. A press on the caption then stops
    // here, and its menu comes with the button's release.
    SetTrackingMode(kTrackingNone, TRUE, FALSE);
    if (HitTestCaption(pt))
        return;
    if (CWVPControl* pControl = m_pControls->HitTest(pt))
        pControl->OnRButtonDown(pt);
}

void CWVPRibbonBar::OnRButtonUp(UINT, CPoint pt)
{
    if (HitTestCaption(pt) == HTCAPTION)
    {
        // Popups are closed and the bar repainted before the window menu opens, because the send
        // below does not return until the frame has handled the message.
        ClosePopupsIfAny();
        UpdateWindow();
        CPoint screen = pt;
        ClientToScreen(&screen);
        if (CFrameWnd* frame = GetSiteFrame())
            ::SendMessageW(frame->m_hWnd, kWindowMenuMessage, WPARAM(frame->m_hWnd), MAKELPARAM(screen.x, screen.y));
        return;
    }
    if (IsCustomizeMode())
        return;
    CWVPControl* pControl = m_pControls->HitTest(pt);
    if (!pControl)
    {
        CWVPRibbonTab* tab = IsGroupsVisible() ? GetSelectedTab() : nullptr;
        CWVPRibbonGroup* group = tab ? tab->GetGroups()->HitTest(pt) : nullptr;
        // Only the caption strip at the foot of a group opens the group's menu. With a bottom of
        // 120 and a caption height of 17, that is y from 103 down; higher points fall through to
        // the quick access test.
        if (group && pt.y >= group->GetRect().bottom - m_metrics.m_nGroupCaptionHeight)
            ShowContextMenuAt(pt.x, pt.y, group->GetControlGroupPopup());
        else if (!m_rcQuickAccess.PtInRect(pt))
            Default();
        else
            ShowContextMenuAt(pt.x, pt.y, m_pControlTab);
        return;
    }
    // The site gets the address of a copy, so a handler that changes the point does not move the
    // menu below. An answer of 1 means it dealt with the click; otherwise the control is asked,
    // and the ribbon's context menu comes last.
    CPoint client = pt;
    if (HWND site = GetSite())
        if (::SendMessageW(site, WVP_WM_CONTROLRBUTTONUP, WPARAM(&client), LPARAM(pControl)) == 1)
            return;
    if (pControl->OnRButtonUp(pt))
        return;
    ShowContextMenuAt(pt.x, pt.y, pControl);
}

void CWVPRibbonBar::OnMouseMove(UINT flags, CPoint pt)
{
    CWVPMouseManager* mouse = WVPMouseManagerNA();
    // Hot tracking needs an unlocked mouse manager that does not block this bar, an active
    // top-level parent and no open popup. Otherwise `group` stays null and an existing highlight
    // is removed below.
    const BOOL tracks = (!mouse || (!mouse->IsLocked() && !mouse->IsBarInputBlocked(this))) &&
                        CWVPMouseManager::IsTopParentActive(m_hWnd) && m_nPopuped == -1;
    const CWVPRibbonTheme* theme = CWVPRibbonTheme::FromPaintManager(GetPaintManager());
    CWVPRibbonGroup* group = nullptr;
    if (tracks && theme && theme->m_bHotTrackingGroups && IsGroupsVisible())
        if (CWVPRibbonTab* tab = GetSelectedTab())
            group = tab->GetGroups()->HitTest(pt);
    if (group != m_pHighlightedGroup)
    {
        SetHighlightedGroup(group);
        if (group)
        {
            // Windows sends one WM_MOUSELEAVE per request, so it is asked for again when another
            // group becomes highlighted.
            TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_hWnd, 0};
            ::TrackMouseEvent(&track);
        }
    }
    if (tracks && m_pControlTab)
        m_pControlTab->PerformMouseMove(m_hWnd, pt);
    CWVPMenuBar::OnMouseMove(flags, pt);
}

void CWVPRibbonBar::OnMouseLeave()
{
    // Tabs and groups keep separate hot states, so both are cleared here.
    if (m_pControlTab)
        m_pControlTab->PerformMouseMove(m_hWnd, CPoint(-1, -1));
    SetHighlightedGroup(nullptr);
    CWVPMenuBar::OnMouseLeave();
}

int CWVPRibbonBar::OnHookMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT& lResult)
{
    if (m_nTrackingMode != kTrackingNone)
    {
        if (nMessage == WM_CONTEXTMENU)
        {
            // WM_CONTEXTMENU carries -1 when it comes from the keyboard, so the menu opens at the
            // selected control's top left corner. One from the mouse is swallowed while tracking.
            if (lParam == -1)
                if (CWVPControl* pControl = GetControl(m_nSelected))
                    ShowContextMenuAt(pControl->GetRect().left, pControl->GetRect().top, pControl);
            lResult = 1;
            return HookHandled;
        }
        CWVPMouseManager* mouse = WVPMouseManagerNA();
        if (nMessage == WM_MOUSEWHEEL && !(mouse && mouse->IsLocked()) && GetKeyboardTipsState() == 0 && m_pControlTab)
        {
            // The wheel distance is signed: a high word of 0xFF88 must read as -120, not 65416.
            // Turning back (-120) moves right through the tabs, turning forward (120) moves left.
            const short delta = short(HIWORD(wParam));
            m_pControlTab->PerformKeyDown(m_hWnd, delta <= 0 ? VK_RIGHT : VK_LEFT);
            lResult = 1;
            return HookHandled;
        }
    }
    return CWVPMenuBar::OnHookMessage(hWnd, nMessage, wParam, lParam, lResult);
}

// ---- State ----

void CWVPRibbonBar::DoPropExchange(CWVPPropExchange* pPX)
{
    if (pPX->IsStoring())
    {
        ExchangeRibbonState(pPX);
        return;
    }
    // The stream is read into a ribbon of our own class; this one changes only once all of it
    // was read. Values the stream's schema lacks keep this ribbon's.
    auto* pLoaded = static_cast<CWVPRibbonBar*>(GetRuntimeClass()->CreateObject());
    if (!pLoaded)
        AfxThrowArchiveException(CArchiveException::badClass, nullptr);
    // Releases the temporary ribbon when this method ends, also when reading throws, in which case
    // this ribbon has not been touched yet.
    BarReference reference(pLoaded);
    // The temporary ribbon starts with this one's values. A stream of schema 18, for example,
    // holds neither Minimized nor Customizable, so both come back unchanged.
    pLoaded->m_pCommandBars = m_pCommandBars;
    pLoaded->m_pControls->SetCommandBars(m_pCommandBars);
    pLoaded->m_bQuickAccessBelow = m_bQuickAccessBelow;
    pLoaded->m_bMinimized = m_bMinimized;
    pLoaded->m_bCustomizable = m_bCustomizable;
    pLoaded->ExchangeRibbonState(pPX);
    // The loaded set is detached from the temporary ribbon and handed to ApplyLoadedQuickAccess
    // below, while that ribbon is still alive.
    CWVPRibbonQuickAccessControls* pQuickAccess = pLoaded->m_pLoadedQuickAccess;
    pLoaded->m_pLoadedQuickAccess = nullptr;
    m_pCommandBars = pLoaded->m_pCommandBars;
    m_pControls->SetCommandBars(m_pCommandBars);
    // CopyRibbon does not copy this flag, so it is taken over here.
    m_bCustomizable = pLoaded->m_bCustomizable;
    // Quick access is left out of this copy because it is applied separately. If no system button
    // was loaded, this ribbon keeps its own.
    CopyRibbon(pLoaded, FALSE, pLoaded->m_bLoadedSystemButton, FALSE);
    // The commands find their groups among this ribbon's tabs, now that these are in place.
    ApplyLoadedQuickAccess(pQuickAccess, pLoaded->m_bQuickAccessBelow);
}

// Serves both directions, so the order of the calls is the order of the stream. When loading, it
// runs on the temporary ribbon that DoPropExchange creates.
void CWVPRibbonBar::ExchangeRibbonState(CWVPPropExchange* pPX)
{
    const UINT schema = pPX->GetSchema();
    const BAR_EXCHANGE_OPTIONS* options = WVPGetBarExchangeOptions(pPX);
    // Command bars named in the load options replace the ones handed over by DoPropExchange, and
    // must be set before any control is read.
    if (pPX->IsLoading() && options && options->pCommandBars)
    {
        m_pCommandBars = options->pCommandBars;
        m_pControls->SetCommandBars(m_pCommandBars);
    }
    ExchangeCheckedBool(pPX, L"ShowQuickAccessBelow", m_bQuickAccessBelow, FALSE);
    if (schema > kAboveMinimized)
        ExchangeCheckedBool(pPX, L"Minimized", m_bMinimized, FALSE);
    if (schema > kAboveCustomizable)
        ExchangeCheckedBool(pPX, L"Customizable", m_bCustomizable, FALSE);
    // The flag has to be exchanged first, as it decides whether controls, system button and tabs
    // are in the stream. Quick access follows either way.
    if (m_bCustomizable)
    {
        CWVPMenuBar::DoPropExchange(pPX);
        ExchangeSystemButton(pPX);
        CWVPPropExchangeSectionRef tabs(pPX->GetSection(L"Tabs"));
        if (static_cast<CWVPPropExchange*>(tabs))
            m_pControlTab->DoPropExchange(tabs);
    }
    if (pPX->IsStoring())
        SaveQuickAccessControls(pPX);
    else
        m_pLoadedQuickAccess = LoadQuickAccessControls(pPX);
}

void CWVPRibbonBar::ExchangeSystemButton(CWVPPropExchange* pPX)
{
    CWVPPropExchangeSectionRef section(pPX->GetSection(L"SystemButton"));
    if (!static_cast<CWVPPropExchange*>(section))
        return;
    CWVPControl* pButton = GetSystemButton();
    // The presence flag is written even without a button, so a load can tell "none saved" from a
    // button that follows.
    BOOL present = pButton != nullptr;
    ExchangeCheckedBool(section, L"SystemButton", present, TRUE);
    if (pPX->IsStoring())
    {
        if (!present)
            return;
        CObject* pObject = pButton;
        section->ExchangeObjectInstance(pObject, RUNTIME_CLASS(CWVPControl));
        pButton->DoPropExchange(section);
        return;
    }
    // DoPropExchange passes this on to CopyRibbon, where it decides between the loaded button and
    // the ribbon's present one.
    m_bLoadedSystemButton = present;
    if (!present)
        return;
    CObject* pObject = nullptr;
    if (!section->ExchangeObjectInstance(pObject, RUNTIME_CLASS(CWVPControl)) || !pObject)
        AfxThrowArchiveException(CArchiveException::badClass, nullptr);
    auto* pLoaded = static_cast<CWVPControl*>(pObject);
    // A saved system button must be one (or derive from one).
    if (!pLoaded->IsKindOf(RUNTIME_CLASS(CWVPRibbonControlSystemButton)))
    {
        // The bar does not hold the new button yet, so it must be released here before the throw;
        // the catch below does the same for a failed read.
        pLoaded->InternalRelease();
        AfxThrowArchiveException(CArchiveException::badClass, nullptr);
    }
    try
    {
        pLoaded->DoPropExchange(section);
    }
    catch (...)
    {
        pLoaded->InternalRelease();
        throw;
    }
    // The old button goes only after the new one has been read completely. Insert then takes over
    // the reference from the load, so none is released here.
    if (pButton)
        m_pControls->Remove(pButton);
    m_pControls->Insert(pLoaded, 0);
}

// ---- Copying ----

void CWVPRibbonBar::Copy(CWVPToolBar* pSource, BOOL recursive)
{
    // The downcast gives null for a bar of another class, which then gets the plain menu bar copy.
    auto* pRibbon = DYNAMIC_DOWNCAST(CWVPRibbonBar, pSource);
    if (!pRibbon)
    {
        CWVPMenuBar::Copy(pSource, recursive);
        return;
    }
    CopyRibbon(pRibbon, recursive, TRUE, TRUE);
}

void CWVPRibbonBar::CopyRibbon(CWVPRibbonBar* pSource, BOOL recursive, BOOL takeSystemButton, BOOL takeQuickAccess)
{
    if (!pSource || pSource == this)
        return;
    m_bQuickAccessBelow = pSource->m_bQuickAccessBelow;
    m_bMinimized = pSource->m_bMinimized;
    if (pSource->m_bCustomizable)
    {
        // When the source's button is not wanted, the present one is held with an extra reference,
        // so that it survives the base copy and the Remove below.
        CWVPControl* pKeptButton = takeSystemButton ? nullptr : GetSystemButton();
        if (pKeptButton)
            pKeptButton->InternalAddRef();
        CWVPMenuBar::Copy(pSource, recursive);
        m_pControlTab->Copy(pSource->m_pControlTab, recursive);
        // Whatever system button the base copy left is removed first, so the ribbon ends with at
        // most the one inserted at position 0. If the source's button was asked for and it has
        // none, the ribbon ends without one.
        if (CWVPControl* pOwn = GetSystemButton())
            m_pControls->Remove(pOwn);
        CWVPControl* pSourceButton = takeSystemButton ? pSource->GetSystemButton() : nullptr;
        if (pSourceButton)
            m_pControls->Insert(pSourceButton->Clone(TRUE), 0);
        else if (pKeptButton)
        {
            // This second reference goes to the control list; the first one is given back below.
            pKeptButton->InternalAddRef();
            m_pControls->Insert(pKeptButton, 0);
        }
        if (pKeptButton)
            pKeptButton->InternalRelease();
    }
    if (takeQuickAccess)
        CopyQuickAccess(pSource);
    // A minimised ribbon shows no selected tab until one is clicked.
    if (m_bMinimized && GetSelectedTab())
        m_pControlTab->CWVPTabManager::SetSelectedItem(nullptr);
    // Runs after the selection may have been cleared, so the groups follow the final state; the
    // selected tab can be null here.
    RefreshGroupsVisibility(GetSelectedTab());
    OnControlsChanged();
}

void CWVPRibbonBar::MergeLoadedState(CWVPToolBar* pLoaded, BOOL)
{
    // Goes through Copy, so the loaded ribbon's system button and quick access controls are taken
    // over as well.
    Copy(pLoaded, FALSE);
}

void CWVPRibbonBar::CollectCommandBars(UINT& counter, CWVPCommandBarList* pList, BAR_EXCHANGE_OPTIONS* pOptions)
{
    // A customizable ribbon leaves collecting to the base class. Otherwise the bar adds itself,
    // once even if visited again, and then collects from its quick access controls.
    if (m_bCustomizable)
    {
        CWVPMenuBar::CollectCommandBars(counter, pList, pOptions);
        return;
    }
    if (!pList->Contains(this))
        pList->Add(this);
    m_pQuickAccessControls->CollectCommandBars(counter, pList, pOptions);
}

void CWVPRibbonBar::RestoreCommandBarLinks(CWVPCommandBarList* pList)
{
    // Takes the same branch as CollectCommandBars, so the flag must hold the same value in both
    // passes for the links to be restored where they were collected.
    if (m_bCustomizable)
    {
        CWVPMenuBar::RestoreCommandBarLinks(pList);
        return;
    }
    m_pQuickAccessControls->RestoreCommandBarLinks(pList);
}
