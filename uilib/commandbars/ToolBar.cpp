/*
 * Runs a tool bar window that is either a child docked in a row or an owned popup that floats with
 * its own caption buttons. Docked layout goes from CalcDockingLayout, which caches sizes, to
 * MeasureDockingLayout; floating layout goes from CalcFloatingLayout to CalcDynamicLayout. The
 * chevron and the close button live in the same control list as the program's controls, but a
 * layout that ensures them hides them first, measures the rest, and then places them separately.
 * Changed controls and a newly shown bar come together in OnControlsChanged, which has the manager
 * or the site lay out a docked bar and resizes a floating one itself. Presses on a control go to
 * the base class, while presses on empty bar area go to the dock context.
 */
#include "uilib/commandbars/ToolBar.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/DockBar.h"
#include "uilib/commandbars/DockContext.h"
#include "uilib/commandbars/MouseManager.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/foundation/DCGuards.h"
#include "uilib/foundation/DrawHelpers.h"
#include "uilib/foundation/ResourceManager.h"

#include <algorithm>

IMPLEMENT_SERIAL(CWVPToolBar, CWVPCommandBar, VERSIONABLE_SCHEMA | 0x21)

BEGIN_MESSAGE_MAP(CWVPToolBar, CWVPCommandBar)
ON_WM_SETCURSOR()
ON_WM_RBUTTONDOWN()
ON_WM_NCCREATE()
ON_WM_NCACTIVATE()
ON_MESSAGE(WM_FLOATSTATUS, OnFloatStatus)
ON_WM_MOUSEACTIVATE()
ON_WM_LBUTTONDOWN()
ON_WM_NCHITTEST()
ON_WM_NCLBUTTONDOWN()
ON_WM_SETFOCUS()
ON_WM_CLOSE()
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

namespace
{
const LPCWSTR kToolBarWindowClass = L"WVPToolBar";
// WS_CLIPSIBLINGS | WS_CLIPCHILDREN and the float-status bit, with WS_POPUP or WS_CHILD.
const DWORD kFloatingStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WVP_BARWINDOW_FLOATSTATUS;
const DWORD kDockedStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WVP_BARWINDOW_FLOATSTATUS;
const CSize kDefaultFloatingSize(100, 100);
const DWORD kDockedLayout = LM_HORZ | LM_HORZDOCK | LM_COMMIT;
const DWORD kStretchLayout = LM_STRETCH;
const DWORD kToolBarHideWrapLayout = 0x80;
const DWORD kFloatingRelayout = LM_HORZ | LM_MRUWIDTH | LM_COMMIT;
const DWORD kFloatingWidthLayout = LM_HORZ | LM_COMMIT;
// The floating tool bar layout bit of the controls' layout: without a width, rows made square.
const DWORD kFloatingSquareLayout = 0x100;
// The special-control kinds the paint manager draws for the tool bar's own buttons.
const int kDrawExpandDocked = 0;
const int kDrawHideButton = 2;
// A floating bar is at least as wide as its caption strip needs: the title with the margins the
// paint managers leave around it, and room for the close and expand buttons (two caption heights).
// A title longer than this is cut.
const int kCaptionTextMargins = 8;
const int kMaxCaptionTextWidth = 400;

// The text width is capped, then two caption heights for the buttons and the margin are added.
// With a caption height of 16, a title 120 wide gives 120 + 32 + 8 = 160, one 900 wide gives 400 +
// 32 + 8 = 440, and an empty title gives 40.
int FloatingCaptionWidth(CDC* pDC, CWVPPaintManager* paintManager, const CString& title, int caption)
{
    CWVPFontDC font(pDC, &paintManager->m_fontSmallCaption);
    const int text = title.IsEmpty() ? 0 : pDC->GetTextExtent(title, title.GetLength()).cx;
    return std::min(text, kMaxCaptionTextWidth) + 2 * caption + kCaptionTextMargins;
}
const int kDrawExpandFloating = 3;
const DWORD kExpandControlFlags = 0x1C;
const DWORD kHideControlFlags = 0x1A;
const DWORD kManualUpdateFlag = 0x8;
// Leaves out SWP_NOZORDER so that HWND_TOP takes effect; the show and hide flags below include it,
// so showing or hiding a bar keeps its place in the Z order.
const UINT kNoMoveSizeActivate = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
const UINT kShowHideFlags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;

// Relies on the docked positions being numbered without a gap from wvpBarTop to wvpBarRight, with
// the floating position outside that range.
BOOL IsDockedPosition(int position)
{
    return position >= wvpBarTop && position <= wvpBarRight;
}

// Sends the site a WM_SIZE with the client size it already has, so its resize handling runs again
// although nothing was resized. The call returns only after the site has handled the message.
void SendSiteSize(HWND site)
{
    if (!::IsWindow(site))
        return;
    CRect rc;
    ::GetClientRect(site, &rc);
    ::SendMessageW(site, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.Width(), rc.Height()));
}
} // namespace

// ---- The chevron ----

CWVPToolBar::CControlButtonExpand::CControlButtonExpand() : m_bHiddenControls(FALSE)
{
    SetType(wvpControlButtonPopup);
    SetFlags(kExpandControlFlags);
    SetID(WVP_ID_TOOLBAR_EXPAND);
    // Reset skips temporary controls when it clones the originals back, so the chevron is never
    // restored as one of the program's own controls.
    SetTemporary(TRUE);
    SetCommandBar(CWVPPopupBar::CreatePopupBar(nullptr));
    if (m_pCommandBar)
        m_pCommandBar->InternalRelease();
}

CWVPToolBar::CControlButtonExpand::~CControlButtonExpand() = default;

void CWVPToolBar::CControlButtonExpand::SetRect(CRect rc)
{
    CWVPControlPopup::SetRect(rc);
    // Worked out again with each new rectangle, because the layout that places the chevron has
    // just decided which controls wrap. The test is for equality, so a control that is hidden for
    // a further reason as well does not count.
    m_bHiddenControls = FALSE;
    if (CWVPCommandBar* pBar = GetParent())
        for (int i = 0; i < pBar->GetControlCount(); ++i)
            if (pBar->GetControl(i)->GetHideFlags() == WVP_HIDE_WRAP)
                m_bHiddenControls = TRUE;
}

void CWVPToolBar::CControlButtonExpand::Draw(CDC* pDC)
{
    CWVPCommandBar* pBar = GetParent();
    const int kind = pBar && pBar->GetPosition() == wvpBarFloating ? kDrawExpandFloating : kDrawExpandDocked;
    // The size argument carries a flag here: its cx is 1 when wrapped controls are waiting in the
    // popup and 0 when there are none.
    GetPaintManager()->DrawSpecialControl(pDC, kind, this, pBar, TRUE, CSize(m_bHiddenControls, 0));
}

CSize CWVPToolBar::CControlButtonExpand::GetSize(CDC*)
{
    // The bar's layout assigns this rectangle, so the button reports it back and does no measuring
    // of its own.
    return GetRect().Size();
}

// Each opening fills the popup anew, so it shows the controls that are wrapped off at that moment.
// The site may supply the popup bar; otherwise a plain one is made. Closing only ends the popup's
// tracking and redraws the parent. Opening needs a CWVPToolBar as parent.
BOOL CWVPToolBar::CControlButtonExpand::OnSetPopup(BOOL open)
{
    m_bPopuped = open;
    CWVPToolBar* pBar = DYNAMIC_DOWNCAST(CWVPToolBar, GetParent());
    if (!open)
    {
        if (m_pCommandBar)
            m_pCommandBar->SetTrackingMode(0, TRUE, FALSE);
        RedrawParent();
        return TRUE;
    }
    if (!pBar)
        return FALSE;
    CWVPCommandBarManager* manager = pBar->GetCommandBars();
    CWVPCommandBar* pPopup = nullptr;
    BOOL keepCustomizable = FALSE;
    const HWND site = pBar->GetOwnerSite();
    if (::IsWindow(site))
    {
        CREATE_BAR_NOTIFY notify = {};
        notify.popup = TRUE;
        // The site's bar is taken only if the message was answered with a nonzero value, pCreated
        // was filled in, and the object really is a CWVPCommandBar, which is what makes the cast
        // below valid.
        if (::SendMessageW(site, WVP_WM_CREATEPOPUPBAR, 0, LPARAM(&notify)) && notify.pCreated &&
            notify.pCreated->IsKindOf(RUNTIME_CLASS(CWVPCommandBar)))
        {
            pPopup = static_cast<CWVPCommandBar*>(notify.pCreated);
            keepCustomizable = !pPopup->IsPopupBar();
        }
    }
    if (!pPopup)
        pPopup = CWVPPopupBar::CreatePopupBar(manager);
    SetCommandBar(pPopup);
    // Gives up the reference from creation. The popup is still used below, so from here on it
    // lives by the control's hold on it, and SetCommandBar has to come first.
    pPopup->InternalRelease();
    (void)keepCustomizable;
    // Drops whatever the popup came with, so the count taken further down tells whether
    // FillExpandPopup added anything.
    pPopup->GetControls()->RemoveAll();
    // Only a bar with both a manager and a dock context gets the manager's popup with its
    // customize entry. Any other bar gets plain clones of its wrapped controls.
    if (manager && pBar->GetDockContext())
    {
        manager->FillExpandPopup(pBar, pPopup);
        if (manager->GetCommandBarsOptions()->bAlwaysShowExpandButton || manager->IsCustomizeAllowed())
        {
            // Must be read before the customize entry is added, so that the entry begins a group
            // only when something stands above it.
            const BOOL hadControls = pPopup->GetControlCount() > 0;
            CWVPControl* pCustomize =
                pPopup->GetControls()->AddByType(wvpControlPopup, WVP_ID_TOOLBAR_CUSTOMIZE, L"", -1, TRUE);
            if (pCustomize)
            {
                pCustomize->SetFlags(pCustomize->GetFlags() | kManualUpdateFlag);
                pCustomize->SetBeginGroup(hadControls);
                if (CWVPCommandBar* pSub = pCustomize->GetCommandBar())
                    manager->FillCustomizePopup(pBar, pSub);
            }
        }
    }
    else
        pBar->AddHiddenControlsToPopup(pPopup);
    const int selected = pBar->GetKeyboardSelection();
    pPopup->Popup(this, selected == 2 || selected == 3);
    RedrawParent();
    return TRUE;
}

// ---- The close button ----

CWVPToolBar::CControlButtonHide::CControlButtonHide()
{
    SetFlags(kHideControlFlags);
    SetID(WVP_ID_TOOLBAR_HIDE);
    SetTemporary(TRUE);
}

void CWVPToolBar::CControlButtonHide::Draw(CDC* pDC)
{
    GetPaintManager()->DrawSpecialControl(pDC, kDrawHideButton, this, GetParent(), TRUE, CSize(0, 0));
}

CSize CWVPToolBar::CControlButtonHide::GetSize(CDC*)
{
    return GetRect().Size();
}

void CWVPToolBar::CControlButtonHide::OnExecute()
{
    if (CWVPCommandBar* pBar = GetParent())
        pBar->SetVisible(FALSE);
}

// ---- The tool bar ----

CWVPToolBar::CWVPToolBar()
    : m_nMRUFloatWidth(0), m_pDockBar(nullptr), m_pDockContext(nullptr), m_pExpandButton(nullptr),
      m_pHideButton(nullptr), m_bBuiltIn(TRUE), m_bTearOff(FALSE), m_bCloseable(TRUE), m_bShowExpandButton(TRUE),
      m_bContextMenuPresent(TRUE), m_bInRelayout(FALSE), m_bVisible(FALSE)
{
    m_barType = wvpBarTypeNormal;
    m_barPosition = wvpBarNone;
    m_dwFlags = 0x3F;
    m_pDockContext = new CWVPDockContext(this);
    // The class has to be registered before CreateToolBar makes the window. Without CS_DBLCLKS
    // Windows would send no double clicks, and OnLButtonDblClk would not run.
    CWVPDrawHelpers::RegisterWindowClass(nullptr, kToolBarWindowClass, CS_DBLCLKS);
}

CWVPToolBar::~CWVPToolBar()
{
    // The window goes before the dock context, because messages sent during its destruction can
    // still reach handlers that read m_pDockContext.
    if (::IsWindow(m_hWnd))
        DestroyWindow();
    delete m_pDockContext;
}

BOOL CWVPToolBar::SetPosition(int position)
{
    // The manager does the actual move, so a bar without one cannot change its position here. A
    // position that is neither docked nor floating is refused.
    if (!m_pCommandBars)
        return FALSE;
    if (IsDockedPosition(position))
        return m_pCommandBars->DockCommandBarAt(this, position);
    if (position == wvpBarFloating)
        return m_pCommandBars->FloatCommandBar(this);
    return FALSE;
}

// Stricter than the bar's own visible flag: a hidden parent window or an empty window rectangle
// also makes the answer FALSE.
BOOL CWVPToolBar::IsBarShown(CWVPCommandBar* pBar)
{
    if (!pBar || !::IsWindow(pBar->m_hWnd) || !pBar->IsVisible() || !::IsWindowVisible(pBar->m_hWnd))
        return FALSE;
    CRect rc;
    ::GetWindowRect(pBar->m_hWnd, &rc);
    return !rc.IsRectEmpty();
}

// The wrapped controls stay on the bar with their flag, and the popup gets clones. Each clone's
// hide flags are cleared so that it can show there, and its group start is dropped because the
// controls before it on the bar may not be in the popup.
void CWVPToolBar::AddHiddenControlsToPopup(CWVPCommandBar* pPopup)
{
    if (!pPopup)
        return;
    for (int i = 0; i < GetControlCount(); ++i)
    {
        CWVPControl* pControl = GetControl(i);
        if (pControl->GetHideFlags() != WVP_HIDE_WRAP)
            continue;
        CWVPControl* pCopy = pPopup->GetControls()->AddClone(pControl, -1, TRUE);
        if (!pCopy)
            continue;
        pCopy->SetHideFlags(0);
        pCopy->SetBeginGroup(FALSE);
    }
}

BOOL CWVPToolBar::LoadToolBar(UINT id, BOOL loadBitmap)
{
    m_nBarID = id;
    if (!CWVPCommandBar::LoadToolBar(id, loadBitmap))
        return FALSE;
    // Taken straight after the load, while the controls are still as the resource defines them.
    // Reset restores from this record, and CanReset and MergeLoadedState compare with it.
    m_pControls->CreateOriginalControls();
    return TRUE;
}

// Creates the window on the first call. On later calls it turns the existing window from child to
// popup or back, so the same handle serves a bar that is docked and floated repeatedly.
BOOL CWVPToolBar::CreateToolBar(CWnd* pParent, BOOL floating)
{
    if (!::IsWindow(m_hWnd))
    {
        const CSize size = m_pDockContext ? m_pDockContext->m_szFloating : kDefaultFloatingSize;
        const DWORD exStyle = m_pCommandBars && m_pCommandBars->IsLayoutRTL() ? WS_EX_LAYOUTRTL : 0;
        // A bar to be docked comes up just outside its parent's corner, where it covers nothing
        // shown: at the corner, the frame (and its dock bar) repainted every bar it covered there as
        // it moved into its row, and adding bars took time growing with their square.
        const CPoint at = floating ? CPoint(0, 0) : CPoint(-size.cx, -size.cy);
        if (!CreateEx(exStyle, kToolBarWindowClass, m_strTitle, floating ? kFloatingStyle : kDockedStyle,
                      CRect(at, size), pParent, 0))
            return FALSE;
        ::ShowWindow(m_hWnd, m_bVisible ? SW_SHOWNA : SW_HIDE);
    }
    // Read from the window itself, as an existing one may still have the style of its former
    // state. The floating branch detaches a child before making it a popup, and then sets
    // GWLP_HWNDPARENT, which for a popup names the owner. The docked branch changes the style only
    // and sets no parent.
    const DWORD style = DWORD(::GetWindowLongW(m_hWnd, GWL_STYLE));
    const HWND parent = pParent ? pParent->GetSafeHwnd() : nullptr;
    if (floating)
    {
        if (style & WS_CHILD)
        {
            ::SetParent(m_hWnd, nullptr);
            ::SetWindowLongW(m_hWnd, GWL_STYLE, LONG((style & ~WS_CHILD) | WS_POPUP | WVP_BARWINDOW_FLOATSTATUS));
        }
        ::SetWindowLongPtrW(m_hWnd, GWLP_HWNDPARENT, LONG_PTR(parent));
    }
    else if (style & WS_POPUP)
        ::SetWindowLongW(m_hWnd, GWL_STYLE, LONG((style & ~WS_POPUP) | WS_CHILD));
    return TRUE;
}

// A floating bar has the same fixed border on its four sides. A docked bar takes the paint
// manager's borders and adds the gripper's width on the left and its height on top.
CRect CWVPToolBar::GetBorders()
{
    if (m_barPosition == wvpBarFloating)
        return CRect(WVP_FLOATING_BORDER, WVP_FLOATING_BORDER, WVP_FLOATING_BORDER, WVP_FLOATING_BORDER);
    CRect borders = GetPaintManager()->GetCommandBarBorders(this);
    if (GetShowGripper())
    {
        // A bar without a window measures on the screen's device context, which is what CClientDC
        // opens for a null window.
        CClientDC dc(::IsWindow(m_hWnd) ? this : nullptr);
        const CSize gripper = GetPaintManager()->DrawCommandBarGripper(&dc, this, FALSE);
        borders.left += gripper.cx;
        borders.top += gripper.cy;
    }
    return borders;
}

void CWVPToolBar::ForgetRemovedButtons()
{
    // Found again by their class, never by a remembered address: a load replaces every control,
    // and a control it makes can take the address the freed chevron had.
    m_pExpandButton = nullptr;
    m_pHideButton = nullptr;
    // The first control of each class wins, and a pointer stays null when the list holds none.
    for (int i = 0; i < GetControlCount(); ++i)
    {
        CWVPControl* pControl = GetControl(i);
        if (!m_pExpandButton)
            m_pExpandButton = dynamic_cast<CControlButtonExpand*>(pControl);
        if (!m_pHideButton)
            m_pHideButton = dynamic_cast<CControlButtonHide*>(pControl);
    }
}

CWVPToolBar::CControlButtonExpand* CWVPToolBar::EnsureExpandButton()
{
    ForgetRemovedButtons();
    if (!m_pExpandButton)
    {
        m_pExpandButton = new CControlButtonExpand();
        m_pControls->Add(m_pExpandButton);
    }
    // Handed back hidden, so the size calculation that follows passes over it. The calling layout
    // clears the flag once it has a place for the button.
    m_pExpandButton->SetHideFlags(m_pExpandButton->GetHideFlags() | WVP_HIDE_HIDDEN);
    return m_pExpandButton;
}

CWVPToolBar::CControlButtonHide* CWVPToolBar::EnsureHideButton()
{
    ForgetRemovedButtons();
    if (!m_pHideButton)
    {
        m_pHideButton = new CControlButtonHide();
        m_pControls->Add(m_pHideButton);
    }
    m_pHideButton->SetHideFlags(m_pHideButton->GetHideFlags() | WVP_HIDE_HIDDEN);
    return m_pHideButton;
}

// Bit 0 of m_dwLayoutFlags marks a layout the controls still wait for. Only a committing pass
// clears it; after a mere measure it stays set, and CalcDockingLayout goes on bypassing its cache.
void CWVPToolBar::RedrawIfLayoutPending(DWORD mode)
{
    if ((mode & LM_COMMIT) && (m_dwLayoutFlags & 1))
    {
        m_dwLayoutFlags &= ~DWORD(1);
        Redraw();
    }
}

CSize CWVPToolBar::CalcDynamicLayout(int length, DWORD mode)
{
    // The floating layout places the controls its own way.
    m_layoutCache.ForgetCommitted();
    CClientDC dc(::IsWindow(m_hWnd) ? this : nullptr);
    CWVPPaintManager* paintManager = GetPaintManager();
    CWVPFontDC font(&dc, paintManager->GetControlFont(this, FALSE));
    const int caption = paintManager->DrawCommandBarGripper(&dc, this, FALSE).cy;
    CRect borders = GetBorders();
    // The controls start below the caption with one pixel between. With a border of 3 and a
    // caption of 16, the top border becomes 3 + 16 + 1 = 20.
    borders.top += caption + 1;
    if (m_bCloseable)
        EnsureHideButton();
    if (m_pCommandBars && m_bShowExpandButton)
        EnsureExpandButton();
    CSize size;
    // A popup-type bar is sized as a menu from m_nMRUWidth, and the mode has no part in its size.
    if (m_barType == wvpBarTypePopup)
    {
        UpdateShortcuts();
        size = m_pControls->CalcPopupSize(&dc, length, m_nMRUWidth, borders);
    }
    else
        size = m_pControls->CalcDynamicSize(&dc, length, mode, borders);
    // Laid out by itself (no width asked for by a drag or a saved place), a floating bar shows its
    // whole caption.
    if (caption > 0 && length <= 0)
        size.cx = std::max<LONG>(size.cx, FloatingCaptionWidth(&dc, paintManager, m_strTitle, caption));
    if (m_pHideButton)
    {
        // Both buttons are squares of the caption's height, set from the right edge. With a width
        // of 200, a border of 3 and a caption of 16, the close button spans 181 to 197 and the
        // chevron 165 to 181. The chevron's place is derived from the close button's, so without a
        // close button it is not placed.
        const CRect rcClose(size.cx - WVP_FLOATING_BORDER - caption, WVP_FLOATING_BORDER, size.cx - WVP_FLOATING_BORDER,
                            WVP_FLOATING_BORDER + caption);
        m_pHideButton->SetHideFlags(m_pHideButton->GetHideFlags() & ~WVP_HIDE_HIDDEN);
        m_pHideButton->SetRect(rcClose);
        if (m_pExpandButton)
        {
            m_pExpandButton->SetFlags(m_pExpandButton->GetFlags() | WVP_CONTROLFLAG_WRAPROW);
            const BOOL allowed = !m_pCommandBars || m_pCommandBars->GetCommandBarsOptions()->bAlwaysShowExpandButton ||
                                 m_pCommandBars->IsCustomizeAllowed();
            // The chevron stays hidden when it would reach into the left border. With a border of
            // 3 and a caption of 16, a bar 36 wide has its close button at 17, the chevron would
            // start at 1, and it is left out.
            if (allowed && rcClose.left - caption > WVP_FLOATING_BORDER)
            {
                m_pExpandButton->SetHideFlags(m_pExpandButton->GetHideFlags() & ~WVP_HIDE_HIDDEN);
                m_pExpandButton->SetRect(CRect(rcClose.left - caption, rcClose.top, rcClose.left, rcClose.bottom));
            }
        }
    }
    RedrawIfLayoutPending(mode);
    return size;
}

CSize CWVPToolBar::CalcDockingLayout(int length, DWORD mode)
{
    // Measured while its controls ask for a layout; else an unchanged bar (the same stamp) answers
    // a measure from before, and a commit whose controls still stand where it put them is done.
    const BOOL pending = (m_dwLayoutFlags & 1) != 0;
    const ULONGLONG stamp = pending ? 0 : CWVPToolBarLayoutCache::Stamp(this);
    CSize size;
    // A stamp of 0 bypasses the cache. A known size is enough for a measure, but a commit also
    // needs the controls to stand where the same commit put them, otherwise they have to be placed
    // again.
    if (stamp && m_layoutCache.Find(stamp, length, mode, size) &&
        (!(mode & LM_COMMIT) || m_layoutCache.IsCommitted(stamp, length, mode)))
        return size;
    size = MeasureDockingLayout(length, mode);
    // Taken again: the first layout adds the chevron among the controls.
    const ULONGLONG measured = CWVPToolBarLayoutCache::Stamp(this);
    // A pass without LM_COMMIT cancels the record of the last commit, so the next commit runs in
    // full even if its size is cached.
    if (mode & LM_COMMIT)
        m_layoutCache.SetCommitted(measured, length, mode);
    else
        m_layoutCache.ForgetCommitted();
    if (measured)
        m_layoutCache.Store(measured, length, mode, size);
    return size;
}

// Lays the controls out without the chevron first. If the options always want it, or a commit has
// wrapped some control off, space for it is added to the border at the far end and the controls
// are laid out a second time.
CSize CWVPToolBar::MeasureDockingLayout(int length, DWORD mode)
{
    CClientDC dc(::IsWindow(m_hWnd) ? this : nullptr);
    CWVPPaintManager* paintManager = GetPaintManager();
    CWVPFontDC font(&dc, paintManager->GetControlFont(this, FALSE));
    CRect borders = GetBorders();
    ForgetRemovedButtons();
    if (m_pHideButton)
        m_pHideButton->SetHideFlags(m_pHideButton->GetHideFlags() | WVP_HIDE_HIDDEN);
    if (!m_bShowExpandButton)
        return m_pControls->CalcDynamicSize(&dc, length, mode, borders);

    EnsureExpandButton();
    CSize size = m_pControls->CalcDynamicSize(&dc, length, mode, borders);
    BOOL reserve = m_pCommandBars && m_pCommandBars->GetCommandBarsOptions()->bAlwaysShowExpandButton;
    // The wrap flags are consulted only after a committing pass. A plain measure reserves room
    // here only if the option asks for it.
    if (!reserve && (mode & LM_COMMIT))
        for (int i = 0; i < GetControlCount() && !reserve; ++i)
            reserve = GetControl(i)->GetHideFlags() == WVP_HIDE_WRAP;
    if (reserve)
    {
        if (mode & LM_HORZDOCK)
            borders.right += WVP_EXPAND_BUTTON_SPACE;
        else
            borders.bottom += WVP_EXPAND_BUTTON_SPACE;
        size = m_pControls->CalcDynamicSize(&dc, length, mode, borders);
        // The chevron is laid out by the paint manager, never wrapped with the controls.
        m_pExpandButton->SetHideFlags(0);
        // Needs the size from the second pass, which includes the strip kept free for the chevron.
        paintManager->DrawSpecialControl(&dc, kDrawExpandDocked, m_pExpandButton, this, FALSE, size);
    }
    if (!(mode & LM_COMMIT))
    {
        // Laying out for a length of 1 gives the shortest form of the bar. With more than one
        // visible control, the reported size is kept at least that long plus the chevron's space:
        // a shortest width of 30 and a space of 12 give no less than 42.
        const CSize shortest = m_pControls->CalcDynamicSize(&dc, 1, mode, borders);
        if (m_pControls->GetVisibleCount(FALSE) > 1)
        {
            if (mode & LM_HORZDOCK)
                size.cx = std::max(size.cx, shortest.cx + WVP_EXPAND_BUTTON_SPACE);
            else if (mode & LM_VERTDOCK)
                size.cy = std::max(size.cy, shortest.cy + WVP_EXPAND_BUTTON_SPACE);
        }
    }
    RedrawIfLayoutPending(mode);
    return size;
}

// Takes a strip off the top of the rectangle the parent is sharing out. From a rectangle of 800 by
// 600 at the origin, a bar of 500 by 26 gets 0, 0, 500, 26; the rectangle's top moves to 26 and
// the total height grows by 26. A hidden bar takes nothing.
LRESULT CWVPToolBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    if (!layout || !(::GetWindowLongW(m_hWnd, GWL_STYLE) & WS_VISIBLE))
        return 0;
    DWORD mode = kDockedLayout;
    if (m_dwFlags & WVP_BARFLAG_STRETCHED)
        mode |= kStretchLayout;
    if (m_dwFlags & WVP_BARFLAG_HIDEWRAP)
        mode |= kToolBarHideWrapLayout;
    // Without a deferred-position handle the parent is only asking for sizes, so the controls must
    // not be committed to new places.
    if (!layout->hDWP)
        mode &= ~LM_COMMIT;
    const CRect rcLayout(layout->rect);
    CSize size = CalcDockingLayout(rcLayout.Width(), mode);
    size.cx = std::min(size.cx, rcLayout.Width());
    size.cy = std::min(size.cy, rcLayout.Height());
    const CRect rcBar(rcLayout.left, rcLayout.top, rcLayout.left + size.cx, rcLayout.top + size.cy);
    layout->rect.top += size.cy;
    layout->sizeTotal.cy += size.cy;
    layout->sizeTotal.cx = std::max<LONG>(layout->sizeTotal.cx, size.cx);
    // DeferWindowPos may return a different handle, so the result has to be stored for the next
    // window in the chain.
    if (layout->hDWP)
        layout->hDWP = ::DeferWindowPos(layout->hDWP, m_hWnd, nullptr, rcBar.left, rcBar.top, rcBar.Width(),
                                        rcBar.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    Redraw();
    return 0;
}

// Chooses the width in order: the last used width, then the last floating width, then a layout
// with no width given. With m_nMRUWidth at 0 and m_nMRUFloatWidth at 240, the bar is laid out for
// 240.
CSize CWVPToolBar::CalcFloatingLayout()
{
    // Wrapping at a width of 0 would hide every control and leave an empty caption.
    if (m_nMRUWidth > 0)
        return CalcDynamicLayout(0, kFloatingRelayout);
    // A width passed this way counts as asked for, so CalcDynamicLayout does not widen the bar to
    // fit its caption, as it does for a length of 0.
    if (m_nMRUFloatWidth > 0)
        return CalcDynamicLayout(m_nMRUFloatWidth, kFloatingWidthLayout);
    return CalcDynamicLayout(0, kFloatingRelayout | kFloatingSquareLayout);
}

void CWVPToolBar::OnControlsChanged()
{
    if (!::IsWindow(m_hWnd) || !IsVisible() || m_bInRelayout)
        return;
    // Stops calls that come back here while the layout started below is still running; without it
    // they would start another layout inside the first.
    m_bInRelayout = TRUE;
    if (IsDockedPosition(m_barPosition))
    {
        // A docked bar's new size can move its neighbours, so the whole frame is laid out and not
        // this bar alone.
        if (m_pCommandBars)
            m_pCommandBars->RelayoutFrame(FALSE);
        else
            SendSiteSize(GetSite());
    }
    else if (m_barPosition == wvpBarFloating)
    {
        // A floating bar affects no other bar: its top left corner stays and only its size
        // changes.
        const CSize size = CalcFloatingLayout();
        CRect rc;
        ::GetWindowRect(m_hWnd, &rc);
        ::MoveWindow(m_hWnd, rc.left, rc.top, size.cx, size.cy, TRUE);
    }
    Redraw();
    m_bInRelayout = FALSE;
}

void CWVPToolBar::SetVisible(BOOL visible)
{
    if (visible == m_bVisible)
        return;
    // Set before the window is shown or hidden, because OnFloatStatus reads it and ignores bars
    // that are not meant to be visible.
    m_bVisible = visible;
    if (!visible)
        SetTrackingMode(0, TRUE, FALSE);
    if (::IsWindow(m_hWnd))
        ::ShowWindow(m_hWnd, visible ? SW_SHOWNA : SW_HIDE);
    if (visible)
        OnControlsChanged();
    else if (IsDockedPosition(m_barPosition))
    {
        if (m_pCommandBars)
            m_pCommandBars->RelayoutFrame(FALSE);
        else
        {
            SendSiteSize(GetSite());
            return;
        }
    }
    if (!m_pCommandBars)
        return;
    // Kept in a local because RemoveCommandBar may let go of the last reference to this bar. After
    // that call only the local may be used, and no member.
    CWVPCommandBarManager* manager = m_pCommandBars;
    if (::IsWindow(manager->GetSite()))
        ::SendMessageW(manager->GetSite(), WVP_WM_BARVISIBLECHANGED, WPARAM(this), LPARAM(visible));
    // A tear-off bar lasts only as long as it is shown, so hiding it takes it out of the manager.
    // The site has been told by then, while the bar passed to it still existed.
    if (!visible && m_bTearOff)
        manager->RemoveCommandBar(this);
    manager->GetCommandBarsOptions()->bLayoutChanged = TRUE;
}

// Takes over the description and the controls but not the window, the position, the floating width
// or the dock context, which remain this bar's own. The pointers to the chevron and the close
// button are not copied either, since a layout finds them again in the list.
void CWVPToolBar::Copy(CWVPToolBar* pSource, BOOL recursive)
{
    if (!pSource || pSource == this)
        return;
    m_strTitle = pSource->m_strTitle;
    m_nBarID = pSource->m_nBarID;
    m_dwFlags = pSource->m_dwFlags;
    m_dwStyle = pSource->m_dwStyle;
    m_barType = pSource->m_barType;
    m_bCustomizable = pSource->m_bCustomizable;
    m_pCommandBars = pSource->m_pCommandBars;
    m_pControls->Copy(pSource->m_pControls, recursive);
    m_bBuiltIn = pSource->m_bBuiltIn;
    m_bTearOff = pSource->m_bTearOff;
    m_bCloseable = pSource->m_bCloseable;
    m_bContextMenuPresent = pSource->m_bContextMenuPresent;
    m_bCustomizeDialogPresent = pSource->m_bCustomizeDialogPresent;
    m_szIcons = pSource->m_szIcons;
    m_szButtons = pSource->m_szButtons;
    m_bTextBelow = pSource->m_bTextBelow;
    m_nDefaultButtonStyle = pSource->m_nDefaultButtonStyle;
    m_nMRUWidth = pSource->m_nMRUWidth;
    EnableAnimation(pSource->IsAnimationEnabled());
}

CWVPToolBar* CWVPToolBar::Clone(BOOL recursive)
{
    // The runtime class is that of the actual object, so a derived bar is cloned as its own class,
    // which must support dynamic creation. The caller owns the result, which has no window until
    // CreateToolBar is called.
    auto* pBar = static_cast<CWVPToolBar*>(GetRuntimeClass()->CreateObject());
    pBar->Copy(this, recursive);
    return pBar;
}

void CWVPToolBar::Reset(BOOL confirm)
{
    // Only a built-in, customizable bar with an id has a defined state to go back to.
    if (!m_bBuiltIn || !m_bCustomizable || !m_nBarID)
        return;
    if (confirm && !ConfirmReset())
        return;
    if (CWVPOriginalControls* pOriginal = m_pControls->GetOriginalControls())
    {
        // Held during the rebuild, so that emptying the control list cannot free the originals
        // being cloned from.
        pOriginal->InternalAddRef();
        m_pControls->RemoveAll();
        for (int i = 0; i < pOriginal->GetCount(); ++i)
            if (!pOriginal->GetAt(i)->IsTemporary())
                m_pControls->AddClone(pOriginal->GetAt(i), -1, TRUE);
        pOriginal->InternalRelease();
    }
    else
        CWVPCommandBar::LoadToolBar(m_nBarID, FALSE);
    // The owner is told after the controls are back and before the layout, so changes it makes in
    // answer are covered by the same layout.
    if (::IsWindow(GetOwnerSite()))
        ::SendMessageW(GetOwnerSite(), WVP_WM_TOOLBARRESET, 0, LPARAM(this));
    OnIdleUpdate();
    OnControlsChanged();
}

BOOL CWVPToolBar::ConfirmReset()
{
    CString format, text;
    WVPResourceManager()->LoadString(&format, WVP_IDS_CONFIRMRESET);
    text.Format(format, LPCWSTR(m_strTitle));
    return WVPResourceManager()->ShowMessageBox(text, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
}

// Takes over a saved bar unless the program's original controls have changed since it was saved.
// In that case the bar as built is kept if silent is set or if the saved bar was never customized,
// meaning it equals its own originals. Only a customized bar with outdated originals leads to a
// question.
void CWVPToolBar::MergeLoadedState(CWVPToolBar* pLoaded, BOOL silent)
{
    if (!pLoaded || pLoaded == this)
        return;
    CWVPControls* loaded = pLoaded->GetControls();
    CWVPOriginalControls* pLoadedOriginal = loaded->GetOriginalControls();
    CWVPOriginalControls* pOriginal = m_pControls->GetOriginalControls();
    // Copy replaces this bar's controls, so the current originals are held until they have been
    // put back.
    if (pOriginal)
        pOriginal->InternalAddRef();
    BOOL take = TRUE;
    if (pLoadedOriginal && pOriginal && !pOriginal->IsEqual(pLoadedOriginal))
    {
        take = FALSE;
        if (!silent && !loaded->IsEqual(pLoadedOriginal))
        {
            CString format, text;
            WVPResourceManager()->LoadString(&format, WVP_IDS_CONFIRMMERGE);
            text.Format(format, LPCWSTR(m_strTitle));
            // Answering No takes the saved state, and Yes keeps the bar as the program built it.
            take = WVPResourceManager()->ShowMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDNO;
        }
    }
    if (take)
    {
        Copy(pLoaded, FALSE);
        // The originals are the ones the program builds now, not the saved ones.
        if (pOriginal)
        {
            // A second reference, meant for SetOriginalControls; the first belongs to this method
            // and is released at the end.
            pOriginal->InternalAddRef();
            m_pControls->SetOriginalControls(pOriginal);
        }
        OnControlsChanged();
    }
    if (pOriginal)
        pOriginal->InternalRelease();
}

BOOL CWVPToolBar::CanReset()
{
    if (!m_bCustomizable)
        return FALSE;
    CWVPOriginalControls* pOriginal = m_pControls->GetOriginalControls();
    // Without recorded originals there is nothing to compare with, so a reset is offered.
    return !pOriginal || !m_pControls->IsEqual(pOriginal);
}

// The area that shows the move cursor, empty when the bar cannot be dragged by a gripper. It
// includes the border before the gripper: a gripper 7 wide and a left border of 2 on a horizontal
// bar 26 high give 0, 0, 9, 26. On a vertical bar it lies across the top.
CRect CWVPToolBar::GetGripperRect()
{
    if (!GetShowGripper() || !IsDockedPosition(m_barPosition) || !m_pDockContext || !(m_dwFlags & WVP_BARFLAG_MOVABLE))
        return CRect(0, 0, 0, 0);
    CRect rcClient;
    GetClientRect(&rcClient);
    CClientDC dc(this);
    const CSize gripper = GetPaintManager()->DrawCommandBarGripper(&dc, this, FALSE);
    const CRect borders = GetPaintManager()->GetCommandBarBorders(this);
    if (IsVerticalPosition())
        return CRect(rcClient.left, rcClient.top, rcClient.right, rcClient.top + gripper.cy + borders.top);
    return CRect(rcClient.left, rcClient.top, rcClient.left + gripper.cx + borders.left, rcClient.bottom);
}

BOOL CWVPToolBar::OnSetCursor(CWnd* pWnd, UINT hitTest, UINT message)
{
    const CRect rcGripper = GetGripperRect();
    CPoint pt;
    ::GetCursorPos(&pt);
    // GetCursorPos answers in screen coordinates, while the gripper rectangle is in client ones.
    ScreenToClient(&pt);
    if (!rcGripper.IsRectEmpty() && rcGripper.PtInRect(pt))
    {
        ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEALL));
        return TRUE;
    }
    return CWVPCommandBar::OnSetCursor(pWnd, hitTest, message);
}

void CWVPToolBar::OnRButtonDown(UINT flags, CPoint pt)
{
    // The control under the pointer has the first say. If it does not handle the press, customize
    // mode passes it to the base class, and otherwise the manager's context menu opens, provided
    // there is a manager.
    if (CWVPControl* pControl = m_pControls->HitTest(pt))
        if (pControl->OnRButtonDown(pt))
            return;
    if (!m_pCommandBars)
        return;
    if (IsCustomizeMode())
    {
        CWVPCommandBar::OnRButtonDown(flags, pt);
        return;
    }
    SetTrackingMode(0, TRUE, FALSE);
    SetSelected(-1);
    Redraw();
    CPoint ptScreen = pt;
    ClientToScreen(&ptScreen);
    m_pCommandBars->ShowContextMenu(ptScreen);
}

BOOL CWVPToolBar::OnNcCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (!CWVPCommandBar::OnNcCreate(lpCreateStruct))
        return FALSE;
    if (::GetWindowLongW(m_hWnd, GWL_STYLE) & WVP_BARWINDOW_FLOATSTATUS)
    {
        // A new bar has missed earlier activation messages, so it works the state out itself. It
        // is active if its root owner is the foreground window, or if the foreground window is
        // that owner's last active popup and answers FS_SYNCACTIVE with nonzero.
        const HWND top = ::GetAncestor(m_hWnd, GA_ROOTOWNER);
        const HWND foreground = ::GetForegroundWindow();
        BOOL active = top && foreground == top;
        if (!active && top && foreground && ::GetLastActivePopup(top) == foreground)
            active = ::SendMessageW(foreground, WM_FLOATSTATUS, FS_SYNCACTIVE, 0) != 0;
        SendMessage(WM_FLOATSTATUS, active ? FS_ACTIVATE : FS_DEACTIVATE, 0);
    }
    return TRUE;
}

BOOL CWVPToolBar::OnNcActivate(BOOL active)
{
    // Activation is not passed on, which keeps the default title bar drawing from running. Windows
    // ignores the result in this case.
    if (active)
        return FALSE;
    return CWVPCommandBar::OnNcActivate(active);
}

LRESULT CWVPToolBar::OnFloatStatus(WPARAM wParam, LPARAM)
{
    // A query and not a command, so it is answered before the position and visibility tests and
    // changes nothing.
    if (wParam & FS_SYNCACTIVE)
        return (::GetWindowLongW(m_hWnd, GWL_STYLE) & WVP_BARWINDOW_FLOATSTATUS) != 0;
    // A bar that was hidden on purpose must not come back when the application is activated, and a
    // docked bar follows its frame anyway.
    if (m_barPosition != wvpBarFloating || !m_bVisible)
        return 0;
    const HWND top = ::GetAncestor(m_hWnd, GA_ROOTOWNER);
    const BOOL follow = !m_pCommandBars || m_pCommandBars->GetCommandBarsOptions()->bSyncFloatingBars;
    if (follow)
    {
        // Following the application hides and shows the window but leaves m_bVisible alone, and
        // that is how the bar knows to return on the next activation.
        const BOOL topActive = CWVPMouseManager::IsTopParentActive(m_hWnd);
        if ((wParam & FS_DEACTIVATE) && !topActive)
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, kShowHideFlags | SWP_HIDEWINDOW);
        if ((wParam & FS_ACTIVATE) && topActive && !::IsWindowVisible(m_hWnd))
        {
            const HWND foreground = ::GetForegroundWindow();
            if (foreground && ::IsWindowVisible(foreground) && !::IsIconic(foreground))
                ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, kShowHideFlags | SWP_SHOWWINDOW);
        }
        (void)top;
    }
    // These commands work whether or not the bar follows the application. They are separate bits,
    // so one message can carry several, and FS_HIDE is applied after FS_SHOW.
    if (wParam & FS_SHOW)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, kShowHideFlags | SWP_SHOWWINDOW);
    if (wParam & FS_HIDE)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, kShowHideFlags | SWP_HIDEWINDOW);
    if (wParam & FS_ENABLE)
        ::EnableWindow(m_hWnd, TRUE);
    if (wParam & FS_DISABLE)
        ::EnableWindow(m_hWnd, FALSE);
    return 0;
}

int CWVPToolBar::OnMouseActivate(CWnd* pDesktopWnd, UINT hitTest, UINT message)
{
    // Clicking a floating bar, or any bar in customize mode, must not take activation away from
    // the window being worked in.
    if (m_barPosition == wvpBarFloating || IsCustomizeMode())
        return MA_NOACTIVATE;
    if (CWnd* pFocus = CWnd::GetFocus())
    {
        // The same holds while the focus is inside a mini frame window, which would otherwise lose
        // activation to the bar's frame.
        CWnd* pFrame = pFocus->GetParentFrame();
        if (pFrame && pFrame->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)))
            return MA_NOACTIVATE;
    }
    return CWVPCommandBar::OnMouseActivate(pDesktopWnd, hitTest, message);
}

void CWVPToolBar::OnLButtonDown(UINT flags, CPoint pt)
{
    if (m_barPosition == wvpBarFloating)
        ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, kNoMoveSizeActivate);
    // A control under the pointer gets the press. Only the empty area can start a drag, and only
    // on a movable bar with a dock context.
    if (m_pControls->HitTest(pt))
    {
        CWVPCommandBar::OnLButtonDown(flags, pt);
        return;
    }
    WVPMouseManager()->CloseTrackedBars();
    if (m_pDockContext && (m_dwFlags & WVP_BARFLAG_MOVABLE))
    {
        CPoint ptScreen = pt;
        // The drag starts from a screen position, because the bar itself moves while it is
        // dragged.
        ClientToScreen(&ptScreen);
        m_pDockContext->StartDrag(ptScreen);
    }
}

LRESULT CWVPToolBar::OnNcHitTest(CPoint pt)
{
    if (m_barPosition == wvpBarFloating && m_barType != wvpBarTypePopup)
    {
        CRect rc;
        GetWindowRect(&rc);
        // The vertical tests come first, so a corner counts as top or bottom and no diagonal code
        // is returned. With a border of 3 and a window from 100 to 200, y values up to 102 are the
        // top edge and those from 197 on are the bottom.
        if (pt.y < rc.top + WVP_FLOATING_BORDER)
            return HTTOP;
        if (pt.y >= rc.bottom - WVP_FLOATING_BORDER)
            return HTBOTTOM;
        if (pt.x < rc.left + WVP_FLOATING_BORDER)
            return HTLEFT;
        if (pt.x >= rc.right - WVP_FLOATING_BORDER)
            return HTRIGHT;
    }
    return CWVPCommandBar::OnNcHitTest(pt);
}

void CWVPToolBar::OnNcLButtonDown(UINT hitTest, CPoint pt)
{
    if (!m_pDockContext)
        return;
    // The sizing codes from HTLEFT to HTBOTTOMRIGHT are consecutive in Windows, so the range
    // covers the edges and the corners.
    if (hitTest >= HTLEFT && hitTest <= HTBOTTOMRIGHT)
    {
        // A floating bar refuses activation on a click, so its root owner is activated here before
        // the resize begins.
        if (HWND top = ::GetAncestor(m_hWnd, GA_ROOTOWNER))
            ::SetActiveWindow(top);
        ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, kNoMoveSizeActivate);
        WVPMouseManager()->CloseTrackedBars();
        m_pDockContext->StartResize(int(hitTest), pt);
        return;
    }
    CWVPCommandBar::OnNcLButtonDown(hitTest, pt);
}

void CWVPToolBar::OnSetFocus(CWnd* pOldWnd)
{
    // Only the first window to lose the focus is remembered, so a repeated focus message does not
    // overwrite it.
    if (!m_hwndSavedFocus && pOldWnd)
        m_hwndSavedFocus = pOldWnd->GetSafeHwnd();
    Default();
    // A bar without a dock context starts tracking as soon as it gets the focus, as a control in a
    // dialog would.
    if (!m_pDockContext)
        SetTrackingMode(1, TRUE, FALSE);
}

// Left empty so that a close request does not destroy the window, as the default handling would.
// The bar is hidden through its close button instead.
void CWVPToolBar::OnClose()
{
}

void CWVPToolBar::OnLButtonDblClk(UINT flags, CPoint pt)
{
    // Only a double click on empty bar area switches between docked and floating; one on a control
    // belongs to that control.
    if (m_pDockContext && !m_pControls->HitTest(pt))
    {
        m_pDockContext->ToggleDocking();
        return;
    }
    CWVPCommandBar::OnLButtonDblClk(flags, pt);
}

int CWVPToolBar::OnHookKeyDown(UINT key, LPARAM lParam)
{
    // Tab leaves a bar that has no dock context and moves to the parent's next tab stop, or to the
    // previous one with Shift. GetKeyState is negative while the key is down.
    if (!m_pDockContext && key == VK_TAB)
    {
        const HWND parent = ::GetParent(m_hWnd);
        const BOOL previous = ::GetKeyState(VK_SHIFT) < 0;
        const HWND next = parent ? ::GetNextDlgTabItem(parent, m_hWnd, previous) : nullptr;
        // The search can come back to the bar itself when there is no other tab stop; the key then
        // goes to the base class.
        if (next && next != m_hWnd)
        {
            ::SetFocus(next);
            SetTrackingMode(0, TRUE, FALSE);
            return 1;
        }
    }
    return CWVPCommandBar::OnHookKeyDown(key, lParam);
}
