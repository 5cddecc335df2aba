/*
 * Implements the base control of a command bar: its texts, state and style, how it is saved and
 * copied, how it runs its command, and how it is resized or dragged in customize mode. Values left
 * unset on the control are looked up in its linked action, then in its bar, manager or global
 * defaults. Setters store a changed value and ask the bar for a layout or a redraw. A mouse press
 * runs a modal capture loop, then OnExecute closes menus and ExecuteCommand tells the owner
 * window. Code that runs loops or commands holds a reference, since handlers may remove the
 * control. The last part answers IAccessible queries from the same state.
 */
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/AccessibleValues.h"
#include "uilib/commandbars/BarExchangeOptions.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/CommandBarList.h"
#include "uilib/commandbars/CommandBarResources.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/ControlAction.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/CustomizeDropSource.h"
#include "uilib/commandbars/MenuSoundPlayer.h"
#include "uilib/commandbars/MouseManager.h"
#include "uilib/commandbars/PaintManager.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/commandbars/PromptText.h"
#include "uilib/foundation/CaptureLoop.h"
#include "uilib/foundation/ImageManager.h"
#include "uilib/foundation/PropExchange.h"
#include "uilib/foundation/ResourceManager.h"

#include <algorithm>
#include <windowsx.h>
// Its SubclassWindow macro would hide CWnd::SubclassWindow from the sources built after this one.
#undef SubclassWindow

// IMPLEMENT_SERIAL also makes the class creatable from its runtime class, which Clone relies on.
// VERSIONABLE_SCHEMA lets an archive hand over objects stored with another schema number instead
// of throwing.
IMPLEMENT_SERIAL(CWVPControl, CCmdTarget, VERSIONABLE_SCHEMA | 0x21)

namespace
{
// Roles and states below are the numeric values that IAccessible clients expect, so they cannot be
// renumbered.
const int kRoleButtonMenu = 57;
const int kRolePushButton = 43;
const int kRoleMenuItem = 12;
const LONG kStateFocusable = 0x100000;
// Three state bits in one: 0x80 hot-tracked, 0x04 focused and 0x02 selected, which are reported
// together for a selected control.
const LONG kStateSelectedFocusedHot = 0x86;
const LONG kStateInvisible = 0x8000;
const LONG kStateUnavailable = 1;
const LONG kStateChecked = 0x10;
const LONG kControlStatePressed = 8;
const LONG kStateHasPopup = 0x40000000;
// Grip widths in pixels at the control's edges, used by both SetCustomizeResizeCursor and
// CustomizeStartResize so that the cursor and the actual grab agree.
const int kResizeLeftGrip = 3;
const int kResizeRightGrip = 2;

// The pressed-state loop of a button under the mouse: follows the mouse in and out of the
// rectangle, repeats the command on its timer and ends on release.
class CPressLoop : public CWVPCaptureLoop
{
  public:
    // The rectangle is in client coordinates of the bar window, the system into which OnMessage
    // maps each mouse point before testing it.
    CPressLoop(CWVPControl* control, HWND bar, CRect rc, BOOL repeat)
        : CWVPCaptureLoop(bar), m_pControl(control), m_rc(rc), m_bRepeat(repeat), m_bClick(FALSE), m_bHavePoint(FALSE)
    {
    }
    BOOL Clicked() const
    {
        return m_bClick;
    }

  protected:
    BOOL OnMessage(MSG& msg) override
    {
        // A repeated command may have taken the control off its bar. The loop then ends without a
        // click, and the timer case below can rely on a parent.
        if (!m_pControl->GetParent())
        {
            Stop();
            return FALSE;
        }
        if (IsCancelMessage(msg))
        {
            Stop();
            return TRUE;
        }
        switch (msg.message)
        {
        // With the mouse captured, the point may lie left of or above the window, so the signed
        // GET_X_LPARAM and GET_Y_LPARAM are needed. A message of another window is mapped to the
        // bar first.
        case WM_LBUTTONUP: {
            CPoint pt(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
            if (msg.hwnd != GetWindow())
                ::MapWindowPoints(msg.hwnd, GetWindow(), &pt, 1);
            m_last = pt;
            m_bHavePoint = TRUE;
            // A click needs the button still selected and the release inside the rectangle;
            // dragging off and letting go there cancels it.
            m_bClick = m_pControl->GetSelected() && m_rc.PtInRect(m_last);
            Stop();
            return TRUE;
        }
        case WM_TIMER:
            // Only the repeat timer of this bar is taken; other timers are left to their owners.
            if (msg.wParam == WVP_TIMER_EXECUTEREPEAT && msg.hwnd == GetWindow())
            {
                // Ticks that arrive while the mouse is outside are used up without running the
                // command, so repeating pauses until the mouse comes back.
                if (m_pControl->GetSelected())
                    m_pControl->ExecuteCommand(m_pControl->GetParent()->GetOwnerSite());
                return TRUE;
            }
            return FALSE;
        case WM_MOUSEMOVE: {
            CPoint pt(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
            if (msg.hwnd != GetWindow())
                ::MapWindowPoints(msg.hwnd, GetWindow(), &pt, 1);
            m_last = pt;
            m_bHavePoint = TRUE;
            const int selected = m_rc.PtInRect(pt) ? 1 : 0;
            // State and painting change only when the mouse crosses the border, not on each move.
            if (selected != m_pControl->GetSelected())
            {
                m_pControl->SetSelectedState(selected);
                m_pControl->RedrawParent(TRUE);
            }
            return TRUE;
        }
        default:
            return FALSE;
        }
    }

  private:
    CWVPControl* m_pControl;
    CRect m_rc;
    BOOL m_bRepeat;
    BOOL m_bClick;
    BOOL m_bHavePoint;
    CPoint m_last;
};

// The customize resize of a control's edge: the frame follows the mouse on the desktop until the
// button is released (accept) or Escape, a lost capture or WM_QUIT cancels.
class CResizeLoop : public CWVPCaptureLoop
{
  public:
    CResizeLoop(HWND bar, CDC* pDesktopDC, CRect rc, BOOL leftEdge, int grabOffset, int minWidth)
        : CWVPCaptureLoop(bar), m_pDC(pDesktopDC), m_rc(rc), m_bLeft(leftEdge), m_nOffset(grabOffset),
          m_nMinWidth(minWidth), m_bAccepted(FALSE)
    {
    }
    CRect GetRect() const
    {
        return m_rc;
    }
    BOOL Accepted() const
    {
        return m_bAccepted;
    }

  protected:
    BOOL OnMessage(MSG& msg) override
    {
        switch (msg.message)
        {
        // The frame is drawn on the desktop, so the point is turned into screen coordinates like
        // m_rc.
        case WM_MOUSEMOVE: {
            CPoint pt(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
            ::ClientToScreen(msg.hwnd, &pt);
            CRect moved = m_rc;
            // The offset keeps the edge at the same distance from the mouse as when it was
            // grabbed, and the minimum width stops it from passing the other edge. Example:
            // rectangle 100 to 180, grabbed at 179, gives offset -1. A mouse at 219 puts the right
            // edge at 220; at 90 with minimum width 30 it stops at 130.
            if (m_bLeft)
                moved.left = std::min<int>(pt.x - m_nOffset, moved.right - m_nMinWidth);
            else
                moved.right = std::max<int>(pt.x - m_nOffset, moved.left + m_nMinWidth);
            if (moved != m_rc)
            {
                // Drawing inverts pixels, so a second draw at the old place erases the frame. m_rc
                // must therefore always match the frame on the screen; the caller erases the last
                // one through GetRect.
                CWVPControl::DrawResizeFrame(m_pDC, m_rc);
                m_rc = moved;
                CWVPControl::DrawResizeFrame(m_pDC, m_rc);
            }
            return TRUE;
        }
        case WM_LBUTTONUP:
            m_bAccepted = TRUE;
            Stop();
            return TRUE;
        case WM_KEYDOWN:
            // Escape ends the loop with m_bAccepted still FALSE, so the caller drops the new
            // width. Other keys are not handled here.
            if (msg.wParam == VK_ESCAPE)
            {
                Stop();
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
        }
    }

  private:
    CDC* m_pDC;
    CRect m_rc;
    BOOL m_bLeft;
    int m_nOffset;
    int m_nMinWidth;
    BOOL m_bAccepted;
};
} // namespace

// Replaces the content entry by entry, since MFC maps have no assignment. The source must be
// another map, because this one is emptied before the reading starts.
void CWVPControl::CDocTemplateMap::CopyFrom(const CDocTemplateMap& other)
{
    RemoveAll();
    for (POSITION pos = other.GetStartPosition(); pos;)
    {
        UINT key = 0;
        BOOL value = FALSE;
        other.GetNextAssoc(pos, key, value);
        SetAt(key, value);
    }
}

// Some start values are markers: m_nCustomStyle uses -1 for "none" because 0 is a valid custom
// style, while m_nStyle and m_nDefaultStyle use 0. Enabled and checked start with values of their
// own; only -1 makes them follow the action.
CWVPControl::CWVPControl()
    : m_nTag(0), m_nIndex(0), m_nId(0), m_nIconId(0), m_nHelpId(0), m_nCustomIconId(0), m_bWrap(FALSE),
      m_bBeginGroup(FALSE), m_nEnabled(1), m_nChecked(0), m_nSelected(0), m_nPressed(0), m_bTemporary(FALSE),
      m_rcLayout(0, 0, 0, 0), m_rcControl(0, 0, 0, 0), m_rcRow(0, 0, 0, 0), m_dwHideFlags(0), m_dwFlags(0),
      m_pControls(nullptr), m_nType(wvpControlError), m_pParent(nullptr), m_bRevealed(FALSE), m_bDefaultItem(FALSE),
      m_nStyle(0), m_nCustomStyle(-1), m_nDefaultStyle(0), m_bCloseSubMenuOnClick(TRUE), m_pAction(nullptr),
      m_nWidth(0), m_nHeight(0), m_nExecuteOnPressInterval(0), m_szIcon(0, 0)
{
    // Needed for GetIDispatch, through which accessibility clients receive the object.
    EnableAutomation();
}

CWVPControl::~CWVPControl()
{
    // The action keeps a list of its controls, so the control must sign off before it goes or the
    // action would hold a dangling pointer.
    if (m_pAction)
        m_pAction->RemoveControl(this);
    m_pAction = nullptr;
}

CCmdTarget* CWVPControl::GetAccessibleCmdTarget()
{
    return this;
}

BEGIN_INTERFACE_MAP(CWVPControl, CCmdTarget)
INTERFACE_PART(CWVPControl, IID_IAccessible, Accessible)
END_INTERFACE_MAP()

CString CWVPControl::GetCaption() const
{
    // The customized caption wins over the control's own, and the action's comes last.
    // Description, tooltip and keyboard tip fall back to the action in the same way, without a
    // customized level.
    if (!m_strCustomCaption.IsEmpty())
        return m_strCustomCaption;
    if (!m_strCaption.IsEmpty())
        return m_strCaption;
    return m_pAction ? m_pAction->GetCaption() : CString();
}

CString CWVPControl::GetDescription() const
{
    if (!m_strDescriptionText.IsEmpty())
        return m_strDescriptionText;
    return m_pAction ? m_pAction->GetDescription() : CString();
}

CString CWVPControl::GetTooltip() const
{
    if (!m_strTooltipText.IsEmpty())
        return m_strTooltipText;
    return m_pAction ? m_pAction->GetTooltip() : CString();
}

void CWVPControl::SetBeginGroup(BOOL beginGroup)
{
    if (m_bBeginGroup == beginGroup)
        return;
    m_bBeginGroup = beginGroup;
    // A group separator changes the positions on the bar, so a new layout is needed instead of a
    // mere redraw.
    DelayLayoutParent();
}

void CWVPControl::SetEnabled(int enabled)
{
    if (m_nEnabled == enabled)
        return;
    m_nEnabled = enabled;
    RedrawParent(TRUE);
}

int CWVPControl::GetSelected() const
{
    return m_nSelected;
}

void CWVPControl::SetFocused(BOOL)
{
}

BOOL CWVPControl::IsFocused() const
{
    return FALSE;
}

int CWVPControl::GetPressed() const
{
    return m_nPressed;
}

void CWVPControl::SetRect(CRect rc)
{
    m_rcControl = rc;
}

// The mask names the hide flags to ignore, so IsVisible(0) demands that none is set. Example:
// flags 0x12 with mask 0x10 leave 0x02, and the control is hidden; with mask 0x12 nothing is left
// and it shows. A hidden action overrules any mask.
BOOL CWVPControl::IsVisible(DWORD mask) const
{
    if (m_pAction && !m_pAction->IsVisible())
        return FALSE;
    return (m_dwHideFlags & ~mask) == 0;
}

BOOL CWVPControl::IsCaptionVisible() const
{
    // Decided in order: on a popup bar captions always show, then an empty caption never does,
    // then an explicit style decides, and only a style outside the four listed leaves it to the
    // control type.
    if (m_pParent && m_pParent->GetType() == wvpBarTypePopup)
        return TRUE;
    if (GetCaption().IsEmpty())
        return FALSE;
    switch (GetStyle())
    {
    case wvpButtonCaption:
    case wvpButtonIconAndCaption:
    case wvpButtonIconAndCaptionBelow:
        return TRUE;
    case wvpButtonIcon:
        return FALSE;
    default:
        break;
    }
    switch (m_nType)
    {
    case wvpControlButton:
    case wvpControlButtonPopup:
    case wvpControlSplitButtonPopup:
        // A button without a picture shows its caption, as it would otherwise be blank.
        return GetImage(0) == nullptr;
    case wvpControlPopup:
    case wvpControlLabel:
    case wvpControlCheckBox:
    case wvpControlRadioButton:
        return TRUE;
    default:
        return FALSE;
    }
}

// Compares what defines the control, not its momentary state such as enabled, checked, selected or
// pressed. Of the hide flags only bit 0x10 counts, so controls hidden for other reasons can still
// be equal. The other control must not be null.
BOOL CWVPControl::Compare(CWVPControl* pOther)
{
    return GetStyle() == pOther->GetStyle() && m_nType == pOther->m_nType && m_nId == pOther->m_nId &&
           m_dwFlags == pOther->m_dwFlags && m_bBeginGroup == pOther->m_bBeginGroup &&
           GetIconId() == pOther->GetIconId() && m_strCaption == pOther->m_strCaption &&
           m_strTooltipText == pOther->m_strTooltipText && m_strDescriptionText == pOther->m_strDescriptionText &&
           m_strCustomCaption == pOther->m_strCustomCaption && m_nCustomStyle == pOther->m_nCustomStyle &&
           m_strParameter == pOther->m_strParameter && (m_dwHideFlags & 0x10) == (pOther->m_dwHideFlags & 0x10) &&
           m_nWidth == pOther->m_nWidth;
}

// A plain control has no submenu. CollectCommandBars and the accessibility methods take a null
// result as "no popup".
CWVPCommandBar* CWVPControl::GetCommandBar() const
{
    return nullptr;
}

BOOL CWVPControl::HasCustomBackground() const
{
    return FALSE;
}

void CWVPControl::SetHideFlags(DWORD flags)
{
    // Stores the flags without asking for a layout; a caller that changes what is visible has to
    // do that itself, as SetVisible does.
    m_dwHideFlags = flags;
}

// Runs the command in a fixed order: sound and pressed state, usage count, return to a tracked
// popup, closing of menus, and then the notification. Menus close before the command runs, so a
// handler that opens a dialog does not meet open popups.
void CWVPControl::OnExecute()
{
    WVPMenuSoundPlayer()->RequestSound(CWVPMenuSoundPlayer::kCommandSound);
    // On a bar that is not a popup the button is drawn as pressed (2) while its command runs; in a
    // popup there is nothing to keep pressed.
    m_nPressed = IsOnNonPopupBar() ? 2 : 0;
    CWVPCommandBar* pBar = m_pParent;
    CWVPCommandBarManager* manager = pBar ? pBar->GetCommandBars() : nullptr;
    if (manager && m_nId)
        manager->SetCommandUsed(m_nId);

    // A tracked popup that returns its command ends its tracking with it.
    CWVPCommandBar* pRoot = pBar ? pBar->GetRootParent() : nullptr;
    // The command id has gone to the code that tracks the popup, so the owner gets no notification
    // here. This return comes before InternalAddRef, which keeps the references balanced.
    if (pRoot && CWVPPopupBar::ReturnTrackedCommand(pRoot, m_nId))
        return;

    // Closing popups or running the command may remove this control; the reference keeps the
    // members valid until the end of the method.
    InternalAddRef();
    if (m_bCloseSubMenuOnClick && pBar)
    {
        // Open popups close first; a command chosen in a popup, or on a menu bar that tracks (after
        // Alt or F10), ends the menus' tracking. A tool bar keeps its own tracking.
        const BOOL menuTracks = pBar->GetType() == wvpBarTypeMenuBar && pBar->GetTrackingMode();
        if (!pBar->IsPopupBar() && !menuTracks)
            pBar->SetPopuped(-1);
        else if (pRoot->m_bRecursiveTracking)
            pRoot->EndTracking();
        else if (manager)
            manager->ClosePopups();
        else
            WVPMouseManager()->CloseTrackedBars();
    }
    // A control with id 0 has no command to send; it only closes the menus.
    if (m_nId)
    {
        ExecuteCommand(pBar ? pBar->GetOwnerSite() : nullptr);
        // m_pParent is read again instead of using pBar, since the command may have taken the
        // control off its bar. The pressed look is cleared only now, after the command has
        // returned.
        if ((!m_bCloseSubMenuOnClick || m_nPressed) && m_pParent)
        {
            m_nPressed = 0;
            RedrawParent(TRUE);
        }
    }
    InternalRelease();
}

CSize CWVPControl::GetSize(CDC* pDC)
{
    // Measuring and painting go through the same DrawControl, with FALSE for measuring only, so
    // the size matches what Draw paints.
    return GetPaintManager()->DrawControl(pDC, this, FALSE);
}

void CWVPControl::Draw(CDC* pDC)
{
    GetPaintManager()->DrawControl(pDC, this, TRUE);
}

void CWVPControl::OnCalcDynamicSize(DWORD)
{
}

CWVPImageManagerIcon* CWVPControl::GetImage(int width) const
{
    // Without an icon of its own, the control could only borrow an id from its action or its
    // command. If those are unset too, there is no picture to look for.
    if (m_nCustomIconId == 0 && m_nIconId <= 0)
    {
        if (!m_pAction && m_nId == 0)
            return nullptr;
        if (m_pAction && m_pAction->GetIconId() <= 0 && m_pAction->GetId() == 0)
            return nullptr;
    }
    const int id = GetIconId();
    // Negative ids must stop here, because the cast to UINT below would turn them into large
    // positive ones.
    if (id <= 0)
        return nullptr;
    return GetImageManager()->GetImage(UINT(id), width);
}

namespace
{
// Schemas from which a control's keys are in the stream.
const UINT kSchemaCategory = 2;
const UINT kSchemaDocTemplates = 4;
const UINT kSchemaCloseSubMenu = 7;
const UINT kSchemaCustomStyle = 8;
const UINT kSchemaHelpId = 17;
const UINT kSchemaStyle = 18;
const UINT kSchemaSize = 19;
const UINT kSchemaShortcutTextAuto = 23;
const UINT kSchemaKeyboardTip = 24;
const UINT kSchemaIconSize = 26;

// A document-template map through its own serialisation. A named exchange may leave out an empty
// map; an archive always holds it, so a map it cannot read is a damaged stream.
void ExchangeDocTemplates(CWVPPropExchange* pPX, LPCWSTR name, CWVPControl::CDocTemplateMap& map)
{
    if (!pPX->IsLoading() && pPX->SkipsDefaultValues() && map.IsEmpty())
        return;
    if (!WVPExchangeSerialized(pPX, name, &map) && pPX->IsLoading() && pPX->IsBinaryStream())
        AfxThrowArchiveException(CArchiveException::endOfFile, nullptr);
}
} // namespace

// Saves or loads the control through one sequence of calls for both directions. Keys added later
// are guarded by the schema, and when an older state is loaded the members behind them keep their
// present values. A new key needs its own schema guard, and the order of the existing ones must
// stay.
void CWVPControl::DoPropExchange(CWVPPropExchange* pPX)
{
    const BAR_EXCHANGE_OPTIONS* options = WVPGetBarExchangeOptions(pPX);
    // The manager comes from the exchange options, else from the bar, else from the collection.
    // With none, no action is linked and custom icons use the global image manager.
    CWVPCommandBarManager* manager = options && options->pCommandBars ? options->pCommandBars
                                     : m_pParent                      ? m_pParent->GetCommandBars()
                                     : m_pControls                    ? m_pControls->GetCommandBars()
                                                                      : nullptr;
    // The exchange works on long values, so the members travel through locals. They are written
    // back at the end, and only when loading.
    long type = m_nType, id = m_nId, iconId = m_nIconId, customIconId = m_nCustomIconId, helpId = m_nHelpId;
    long style = m_nStyle, customStyle = m_nCustomStyle, width = m_nWidth, height = m_nHeight;
    long interval = m_nExecuteOnPressInterval, hide = long(m_dwHideFlags), flags = long(m_dwFlags);
    long tag = long(m_nTag);
    const UINT schema = pPX->GetSchema();
    WVPExchangeLong(pPX, L"Type", type, wvpControlButton);
    WVPExchangeLong(pPX, L"Id", id, -1);
    if (pPX->IsLoading())
    {
        // The id is stored at once because the action is looked up by it. If the manager knows no
        // such action, the present link stays.
        m_nId = int(id);
        if (CWVPControlAction* pAction = manager ? manager->FindAction(m_nId) : nullptr)
            SetAction(pAction);
    }
    WVPExchangeLong(pPX, L"IconId", iconId, 0);
    WVPExchangeBool(pPX, L"BeginGroup", m_bBeginGroup, FALSE);
    WVPExchangeLong(pPX, L"Tag", tag, 0);
    WVPExchangeLong(pPX, L"Flags", flags, 0);
    WVPExchangeLong(pPX, L"HideFlags", hide, 0);
    WVPExchangeString(pPX, L"Caption", m_strCaption, L"");
    WVPExchangeString(pPX, L"ShortcutText", m_strShortcutText, L"");
    WVPExchangeString(pPX, L"TooltipText", m_strTooltipText, L"");
    WVPExchangeString(pPX, L"DescriptionText", m_strDescriptionText, L"");
    WVPExchangeString(pPX, L"Parameter", m_strParameter, L"");
    WVPExchangeLong(pPX, L"CustomIconId", customIconId, 0);
    WVPExchangeString(pPX, L"CustomCaption", m_strCustomCaption, L"");
    if (schema >= kSchemaCategory)
        WVPExchangeString(pPX, L"Category", m_strCategory, L"");
    // customIconId already holds the loaded value here, so loading and saving apply the same test.
    // The icon's pictures are stored only for a customized icon, and a section that cannot be
    // opened is skipped.
    if (customIconId > 0)
    {
        CWVPPropExchangeSectionRef section(pPX->GetSection(L"CustomIcon"));
        CWVPImageManager* images = manager ? manager->GetImageManager() : WVPImageManager();
        if (static_cast<CWVPPropExchange*>(section))
            images->DoPropExchangeIcons(UINT(customIconId), section);
    }
    if (schema >= kSchemaDocTemplates)
    {
        ExchangeDocTemplates(pPX, L"DocTemplatesExcluded", m_docTemplatesExcluded);
        ExchangeDocTemplates(pPX, L"DocTemplatesAssigned", m_docTemplatesAssigned);
        WVPExchangeBool(pPX, L"DefaultItem", m_bDefaultItem, FALSE);
    }
    if (schema >= kSchemaCloseSubMenu)
        WVPExchangeBool(pPX, L"CloseSubMenuOnClick", m_bCloseSubMenuOnClick, TRUE);
    if (schema >= kSchemaCustomStyle)
    {
        WVPExchangeLong(pPX, L"CustomStyle", customStyle, -1);
        // Older states wrote 0 for "no style of its own".
        if (pPX->IsLoading() && schema < kSchemaStyle && customStyle == 0)
            customStyle = -1;
    }
    if (schema >= kSchemaHelpId)
        WVPExchangeLong(pPX, L"HelpId", helpId, 0);
    if (schema >= kSchemaStyle)
        WVPExchangeLong(pPX, L"Style", style, 0);
    if (schema >= kSchemaSize)
    {
        WVPExchangeLong(pPX, L"Width", width, 0);
        WVPExchangeLong(pPX, L"Height", height, 0);
        WVPExchangeLong(pPX, L"ExecuteOnPressInterval", interval, 0);
    }
    if (schema >= kSchemaShortcutTextAuto)
        WVPExchangeString(pPX, L"ShortcutTextAuto", m_strShortcutTextAuto, L"");
    if (schema >= kSchemaKeyboardTip)
        WVPExchangeString(pPX, L"KeyboardTip", m_strKeyboardTip, L"");
    if (schema >= kSchemaIconSize)
    {
        WVPExchangeSize(pPX, L"IconSize", m_szIcon, CSize(0, 0));
        // A loaded size is limited here because the stream may hold any number.
        if (pPX->IsLoading())
            m_szIcon = ClampIconSize(m_szIcon);
    }
    if (!pPX->IsLoading())
        return;
    m_nType = int(type);
    m_nTag = DWORD_PTR(tag);
    m_nIconId = int(iconId);
    m_nCustomIconId = int(customIconId);
    m_nHelpId = int(helpId);
    m_nStyle = int(style);
    m_nCustomStyle = int(customStyle);
    // Loaded extents pass the same ClampExtent as in SetWidth and SetHeight, so all three paths
    // keep the same range.
    m_nWidth = ClampExtent(width);
    m_nHeight = ClampExtent(height);
    m_nExecuteOnPressInterval = int(interval);
    m_dwHideFlags = DWORD(hide);
    m_dwFlags = DWORD(flags);
    // Runs last, when the type, styles and sizes are in place, and covers the captions that were
    // loaded without SetCaption.
    OnCaptionChanged();
}

void CWVPControl::CollectCommandBars(UINT& counter, CWVPCommandBarList* pList, BAR_EXCHANGE_OPTIONS* pOptions)
{
    if (CWVPCommandBar* pBar = GetCommandBar())
        pList->CollectPopupBar(pBar, counter, pOptions);
}

void CWVPControl::RestoreCommandBarLinks(CWVPCommandBarList*)
{
}

// Keyboard activation executes at once and reports the key as handled.
BOOL CWVPControl::ActivateByKeyboard()
{
    OnExecute();
    return TRUE;
}

BOOL CWVPControl::GetPopuped() const
{
    return FALSE;
}

// Keeps both ends of the link in step: the old action forgets the control before the new one
// registers it. Setting the same action again does nothing, so a control is not registered twice.
void CWVPControl::SetAction(CWVPControlAction* pAction)
{
    if (m_pAction == pAction)
        return;
    if (m_pAction)
        m_pAction->RemoveControl(this);
    m_pAction = pAction;
    if (pAction)
        pAction->AddControl(this);
}

void CWVPControl::InvalidatePlacement()
{
}

void CWVPControl::SetWidth(int width)
{
    // Clamped before the comparison, so a value outside the range that ends at the present width
    // causes no layout.
    width = ClampExtent(width);
    if (m_nWidth == width)
        return;
    m_nWidth = width;
    DelayLayoutParent();
}

void CWVPControl::SetHeight(int height)
{
    height = ClampExtent(height);
    if (m_nHeight == height)
        return;
    m_nHeight = height;
    DelayLayoutParent();
}

CSize CWVPControl::GetButtonSize() const
{
    // The fixed size serves a control that is not on a bar yet; GetIconSize does the same with 16
    // by 16.
    return m_pParent ? m_pParent->GetButtonSize() : CSize(22, 22);
}

CSize CWVPControl::GetIconSize() const
{
    // One non-zero side is enough to use the control's own size, and it is returned as it stands,
    // so (24, 0) comes back with height 0.
    if (m_szIcon.cx || m_szIcon.cy)
        return m_szIcon;
    return m_pParent ? m_pParent->GetIconSize() : CSize(16, 16);
}

// Copies definition and state straight into the members, so no layout or redraw is requested.
// Place and momentary state stay behind: parent, index, rectangles, selected and pressed. The flag
// for recursion has no effect in this class.
void CWVPControl::Copy(CWVPControl* pSource, BOOL)
{
    m_nId = pSource->m_nId;
    // Goes through SetAction so that the copy registers with the action too and signs off from its
    // previous one.
    SetAction(pSource->m_pAction);
    m_nTag = pSource->m_nTag;
    m_dwFlags = pSource->m_dwFlags;
    m_nType = pSource->m_nType;
    m_strCaption = pSource->m_strCaption;
    m_strShortcutText = pSource->m_strShortcutText;
    m_strShortcutTextAuto = pSource->m_strShortcutTextAuto;
    m_strTooltipText = pSource->m_strTooltipText;
    m_strDescriptionText = pSource->m_strDescriptionText;
    m_strParameter = pSource->m_strParameter;
    m_strKeyboardTip = pSource->m_strKeyboardTip;
    m_strCustomCaption = pSource->m_strCustomCaption;
    m_strCategory = pSource->m_strCategory;
    m_nCustomIconId = pSource->m_nCustomIconId;
    m_nIconId = pSource->m_nIconId;
    m_nHelpId = pSource->m_nHelpId;
    m_bTemporary = pSource->m_bTemporary;
    m_dwHideFlags = pSource->m_dwHideFlags;
    m_bDefaultItem = pSource->m_bDefaultItem;
    m_nEnabled = pSource->m_nEnabled;
    m_nChecked = pSource->m_nChecked;
    m_nCustomStyle = pSource->m_nCustomStyle;
    m_nStyle = pSource->m_nStyle;
    // The width is raised to this control's own minimum. Example: a source width of 25 with a
    // minimum of 40 gives 40; the minimum of 0 in this class leaves it unchanged.
    m_nWidth = std::max(pSource->m_nWidth, GetCustomizeMinWidth());
    m_nHeight = pSource->m_nHeight;
    m_szIcon = pSource->m_szIcon;
    m_bBeginGroup = pSource->m_bBeginGroup;
    m_bCloseSubMenuOnClick = pSource->m_bCloseSubMenuOnClick;
    m_nExecuteOnPressInterval = pSource->m_nExecuteOnPressInterval;
    m_docTemplatesAssigned.CopyFrom(pSource->m_docTemplatesAssigned);
    m_docTemplatesExcluded.CopyFrom(pSource->m_docTemplatesExcluded);
    OnCaptionChanged();
}

void CWVPControl::OnClick(BOOL, CPoint)
{
}

BOOL CWVPControl::IsFocusable() const
{
    return FALSE;
}

BOOL CWVPControl::OnHookKeyDown(UINT)
{
    return FALSE;
}

BOOL CWVPControl::OnHookMouseWheel(UINT, short, CPoint)
{
    return FALSE;
}

void CWVPControl::SetParent(CWVPCommandBar* pBar)
{
    m_pParent = pBar;
}

BOOL CWVPControl::OnSetPopup(BOOL)
{
    return FALSE;
}

void CWVPControl::OnLButtonUp(CPoint)
{
}

BOOL CWVPControl::OnRButtonDown(CPoint)
{
    return FALSE;
}

BOOL CWVPControl::OnRButtonUp(CPoint)
{
    return FALSE;
}

// Windows sends the double click in place of the second button press, so it is treated as a click;
// otherwise every second one of a quick series would be lost.
BOOL CWVPControl::OnLButtonDblClk(CPoint pt)
{
    OnClick(FALSE, pt);
    return TRUE;
}

void CWVPControl::OnMouseMove(CPoint)
{
}

void CWVPControl::OnMouseHover()
{
    if (!m_pParent)
        return;
    // Read before SetPopuped(-1), which closes the popup and would make the answer always FALSE.
    const BOOL wasOpen = m_pParent->GetPopuped() != -1;
    m_pParent->SetPopuped(-1);
    // With its popup closed, a bar in tracking mode 2 has nothing left to track and leaves the
    // mode. Popup bars keep theirs.
    if (wasOpen && m_pParent->GetTrackingMode() == 2 && m_pParent->GetPosition() != wvpBarPopup)
        m_pParent->SetTrackingMode(0);
}

// Returns FALSE when nothing changes, so a caller can tell whether the state was taken.
BOOL CWVPControl::OnSetSelected(int state)
{
    if (state == m_nSelected)
        return FALSE;
    // In states 2 and 3 a popup opened by another control is closed; the control's own popup stays
    // open.
    if ((state == 2 || state == 3) && m_pParent && m_pParent->GetPopuped() != -1 && m_pParent->GetPopuped() != m_nIndex)
        m_pParent->SetPopuped(-1);
    m_nSelected = state;
    // A disabled control takes state 1 without a redraw. Otherwise only leaving the control, state
    // 0, asks for an animated redraw.
    if (!GetEnabled() && state == 1)
        return TRUE;
    RedrawParent(state == 0);
    return TRUE;
}

BOOL CWVPControl::IsCustomizeDragOverAvail(CWVPCommandBar*)
{
    return TRUE;
}

BOOL CWVPControl::IsCustomizeResizeAllow() const
{
    return FALSE;
}

// Lower limit for the resize loop and for the width taken over by Copy; 0 means no limit.
int CWVPControl::GetCustomizeMinWidth() const
{
    return 0;
}

int CWVPControl::GetCustomizeMinHeight() const
{
    return 0;
}

void CWVPControl::OnIdleUpdate()
{
}

void CWVPControl::OnRemoved()
{
    // A removed control may live on through other references, so the action link is cut here and
    // not left to the destructor.
    SetAction(nullptr);
}

INT_PTR CWVPControl::OnToolHitTest(CPoint, TOOLINFO*)
{
    // MFC's answer for "no tool at this point".
    return -1;
}

BOOL CWVPControl::IsCustomizeMovable() const
{
    return m_pParent && m_pParent->IsCustomizable() && !(m_dwFlags & WVP_CONTROLFLAG_NOMOVABLE);
}

void CWVPControl::OnActionChanged(int property)
{
    if (property == CWVPControlAction::PropertyCaption)
        OnCaptionChanged();
}

void CWVPControl::OnActionChanging(int)
{
}

void CWVPControl::OnCaptionChanged()
{
}

// Creating through the runtime class gives the clone the actual class of this object, which must
// support dynamic creation. The caller owns the new object and its first reference.
CWVPControl* CWVPControl::Clone(BOOL recursive)
{
    CWVPControl* pClone = static_cast<CWVPControl*>(GetRuntimeClass()->CreateObject());
    pClone->Copy(this, recursive);
    return pClone;
}

// First source that is set wins: custom, own, default, then the bar. Example: custom -1, style 0
// and default 0 yield the bar's default button style, or 0 without a bar.
int CWVPControl::GetStyle() const
{
    if (m_nCustomStyle != -1)
        return m_nCustomStyle;
    if (m_nStyle != 0)
        return m_nStyle;
    if (m_nDefaultStyle != 0)
        return m_nDefaultStyle;
    return m_pParent ? m_pParent->GetDefaultButtonStyle() : 0;
}

int CWVPControl::GetIconId() const
{
    if (m_nCustomIconId != 0)
        return m_nCustomIconId;
    if (m_nIconId > 0)
        return m_nIconId;
    // An action without an icon id lends its command id, as icons are commonly stored under the
    // command's number. The control's own id counts only without an action.
    if (m_pAction)
        return m_pAction->GetIconId() > 0 ? m_pAction->GetIconId() : m_pAction->GetId();
    return m_nId;
}

int CWVPControl::GetEnabled() const
{
    // -1 means "ask the action". Without an action such a control counts as enabled, and in
    // GetChecked as unchecked.
    if (m_nEnabled == -1)
        return m_pAction ? m_pAction->GetEnabled() : 1;
    return m_nEnabled;
}

int CWVPControl::GetChecked() const
{
    if (m_nChecked == -1)
        return m_pAction ? m_pAction->GetChecked() : 0;
    return m_nChecked;
}

void CWVPControl::SetChecked(int checked)
{
    if (m_nChecked == checked)
        return;
    m_nChecked = checked;
    RedrawParent(TRUE);
}

CString CWVPControl::GetShortcutText() const
{
    // An explicit text wins over the action's; the automatic text, set by SetShortcutTextAuto or
    // after a tab in SetCaption, is the last choice.
    if (!m_strShortcutText.IsEmpty())
        return m_strShortcutText;
    if (m_pAction && !m_pAction->GetShortcutText().IsEmpty())
        return m_pAction->GetShortcutText();
    return m_strShortcutTextAuto;
}

void CWVPControl::SetShortcutTextAuto(LPCWSTR text)
{
    const CString shortcut = text ? text : L"";
    if (shortcut == m_strShortcutTextAuto)
        return;
    m_strShortcutTextAuto = shortcut;
    DelayLayoutParent();
}

CString CWVPControl::GetKeyboardTip() const
{
    if (!m_strKeyboardTip.IsEmpty())
        return m_strKeyboardTip;
    return m_pAction ? m_pAction->GetKeyboardTip() : CString();
}

// Asks the nearest owner first: the bar, then the manager of the collection, then the shared
// instance. A control that is not placed yet can therefore still be measured. GetImageManager
// follows the same path.
CWVPPaintManager* CWVPControl::GetPaintManager() const
{
    if (m_pParent)
        return m_pParent->GetPaintManager();
    if (m_pControls && m_pControls->GetCommandBars())
        return m_pControls->GetCommandBars()->GetPaintManager();
    return CWVPPaintManager::GetInstance();
}

CWVPImageManager* CWVPControl::GetImageManager() const
{
    if (m_pParent)
        return m_pParent->GetImageManager();
    if (m_pControls && m_pControls->GetCommandBars())
        return m_pControls->GetCommandBars()->GetImageManager();
    return WVPImageManager();
}

BOOL CWVPControl::IsCustomizeMode() const
{
    return m_pParent ? m_pParent->IsCustomizeMode() : FALSE;
}

void CWVPControl::DelayLayoutParent()
{
    if (m_pParent)
        m_pParent->DelayLayout();
}

void CWVPControl::RedrawParent(BOOL animate)
{
    // A control with any hide flag set, or with a hidden action, occupies no place worth
    // repainting, so its rectangle is not invalidated.
    if (m_pParent && IsVisible(0))
        m_pParent->Redraw(m_rcControl, animate);
}

void CWVPControl::SetVisible(BOOL visible)
{
    // Only the WVP_HIDE_HIDDEN bit changes. A control that is hidden for another reason as well
    // stays hidden after SetVisible(TRUE).
    const DWORD flags = visible ? (m_dwHideFlags & ~WVP_HIDE_HIDDEN) : (m_dwHideFlags | WVP_HIDE_HIDDEN);
    if (flags == m_dwHideFlags)
        return;
    SetHideFlags(flags);
    DelayLayoutParent();
}

void CWVPControl::SetDefaultItem(BOOL defaultItem)
{
    if (m_bDefaultItem == defaultItem)
        return;
    m_bDefaultItem = defaultItem;
    DelayLayoutParent();
}

void CWVPControl::SetExpandReveal(BOOL reveal)
{
    m_bRevealed = reveal;
    if (!reveal)
        SetHideFlags(m_dwHideFlags & ~WVP_HIDE_EXPAND);
}

// Asks the site in two steps: first by a direct message, then through MFC's command routing. The
// first non-zero answer to the message is final; 0 in the end means nobody handled it or the
// handler returned 0.
LRESULT CWVPControl::NotifySite(HWND site, UINT code, NMHDR* record)
{
    if (!site)
    {
        if (!m_pParent)
            return 0;
        site = m_pParent->GetOwnerSite();
    }
    NMWVPCONTROL local = {};
    // A record given by the caller must be the header at the start of an NMWVPCONTROL or of a
    // structure that begins with one, because pControl is written through the cast.
    NMWVPCONTROL* notify = record ? reinterpret_cast<NMWVPCONTROL*>(record) : &local;
    notify->hdr.hwndFrom = nullptr;
    notify->hdr.idFrom = UINT_PTR(m_nId);
    notify->hdr.code = code;
    notify->pControl = this;
    if (!site)
        return 0;
    const LRESULT answer = ::SendMessageW(site, WVP_WM_CONTROLNOTIFY, WPARAM(m_nId), LPARAM(notify));
    if (answer)
        return answer;
    // The message handler may have taken the control off its bar, in which case routing stops.
    if (!m_pParent)
        return 0;
    // Routing needs the site's real CWnd object. FromHandlePermanent returns null for a window
    // without one instead of making a temporary wrapper that has no handlers.
    CWnd* pSite = CWnd::FromHandlePermanent(site);
    if (!pSite)
        return 0;
    AFX_NOTIFY notifyInfo = {};
    LRESULT result = 0;
    notifyInfo.pResult = &result;
    notifyInfo.pNMHDR = &notify->hdr;
    // MFC expects the notification code in the low word and WM_NOTIFY in the high word. The result
    // counts only if a handler was found.
    if (pSite->OnCmdMsg(UINT(m_nId), MAKELONG(code, WM_NOTIFY), &notifyInfo, nullptr))
        return result;
    return 0;
}

void CWVPControl::ExecuteCommand(HWND site)
{
    // A popup tracked without notification tells no one.
    if (m_pParent && m_pParent->GetRootParent()->m_bNoNotify)
        return;
    if (!site && m_pParent)
        site = m_pParent->GetOwnerSite();
    // WM_COMMAND follows only if the notification was answered with 0, so a handler can replace
    // the normal command by returning another value. The high word of WPARAM is 0, as for a menu
    // command.
    if (NotifySite(site, WVP_NOTIFY_EXECUTE, nullptr) == 0 && site)
        ::SendMessageW(site, WM_COMMAND, WPARAM(m_nId), 0);
}

LRESULT CWVPControl::NotifyOwner(UINT code)
{
    return m_pParent ? NotifySite(m_pParent->GetOwnerSite(), code, nullptr) : 0;
}

LRESULT CWVPControl::NotifyOwnerEx(UINT code, NMHDR* record)
{
    return m_pParent ? NotifySite(m_pParent->GetOwnerSite(), code, record) : 0;
}

void CWVPControl::SetID(int id)
{
    if (id == m_nId)
        return;
    // The new id's resource string, if there is one, supplies the prompt texts; otherwise the
    // present texts stay.
    CString text;
    if (WVPResourceManager()->LoadString(&text, UINT(id)))
        SetPrompt(text);
    m_nId = id;
}

// Splits a prompt into description, tooltip, caption and keyboard tip, in this order. Example:
// "Open a file\nOpen" sets the description "Open a file" and the tooltip "Open". Without a line
// break the whole text serves as both.
void CWVPControl::SetPrompt(LPCWSTR text)
{
    if (!text || !*text)
        return;
    const WVPPromptParts prompt = WVPSplitPrompt(text);
    if (prompt.hasNewLine)
    {
        m_strTooltipText = prompt.parts[1];
        m_strDescriptionText = prompt.parts[0];
    }
    else
        m_strTooltipText = m_strDescriptionText = text;
    // Caption and keyboard tip are filled in only when empty, so texts set earlier survive. With
    // no third part the caption takes the tooltip, which must be set before this point.
    if (m_strCaption.IsEmpty())
    {
        if (prompt.count > 2)
            m_strCaption = prompt.parts[2];
        else
        {
            m_strCaption = m_strTooltipText;
            OnCaptionChanged();
        }
    }
    if (m_strKeyboardTip.IsEmpty())
        m_strKeyboardTip = prompt.parts[3];
}

// Text after a tab becomes the automatic shortcut text. Example: "Open\tCtrl+O" gives the caption
// "Open" and the shortcut "Ctrl+O". Without a tab the present shortcut text is left alone, and a
// null text counts as an empty caption.
void CWVPControl::SetCaption(LPCWSTR text)
{
    CString caption = text ? text : L"";
    BOOL shortcutChanged = FALSE;
    const int tab = caption.Find(L'\t');
    if (tab >= 0)
    {
        const CString shortcut = caption.Mid(tab + 1);
        shortcutChanged = shortcut != m_strShortcutTextAuto;
        m_strShortcutTextAuto = shortcut;
        caption = caption.Left(tab);
    }
    if (caption != m_strCaption)
    {
        m_strCaption = caption;
        OnCaptionChanged();
        DelayLayoutParent();
    }
    else if (shortcutChanged)
        DelayLayoutParent();
}

BOOL CWVPControl::SetCaptionFromResource(UINT id)
{
    CString text;
    if (!WVPResourceManager()->LoadString(&text, id))
        return FALSE;
    SetCaption(text);
    return TRUE;
}

// Handles a press from button down to release, and returns only after the loop and any command are
// done. An ordinary button executes on release; one with a repeat interval executes during the
// press instead.
void CWVPControl::ClickToolBarButton(CRect rc)
{
    // An empty rectangle stands for the whole control; a caller may pass a smaller part as the
    // area to press.
    if (rc.IsRectEmpty())
        rc = m_rcControl;
    CWVPCommandBar* pBar = m_pParent;
    if (!pBar || !pBar->GetSafeHwnd())
        return;
    pBar->SetPopuped(-1);
    pBar->SetSelected(m_nIndex);
    m_nSelected = 1;
    m_nPressed = 1;
    RedrawParent(TRUE);
    // The loop and the commands run other code that may remove the control, so it is held until
    // each way out below.
    InternalAddRef();
    const BOOL repeat = m_nExecuteOnPressInterval > 0;
    // Kept in a local because the bar may have lost its window by the time the timer is stopped.
    const HWND hwnd = pBar->GetSafeHwnd();
    // The first command runs at the press, the next ones on the timer. Example: an interval of 200
    // ms, held for 500 ms, gives about three commands, at 0, 200 and 400.
    if (repeat)
    {
        ::SetTimer(hwnd, WVP_TIMER_EXECUTEREPEAT, UINT(m_nExecuteOnPressInterval), nullptr);
        ExecuteCommand(pBar->GetOwnerSite());
    }
    CPressLoop loop(this, hwnd, rc, repeat);
    loop.Run();
    // A repeating button has already executed, so its release must not run the command once more.
    const BOOL click = loop.Clicked() && !repeat;
    if (repeat && ::IsWindow(hwnd))
        ::KillTimer(hwnd, WVP_TIMER_EXECUTEREPEAT);
    m_nPressed = click && IsOnNonPopupBar() ? 2 : 0;
    // The loop may have ended with the control off its bar or the mouse outside; in both cases
    // there is no selection to clear.
    if (m_pParent && m_nSelected)
    {
        m_pParent->SetSelected(-1);
        // The status line keeps what the command may have shown when the mouse leaves the button.
        m_pParent->SetStatusControl(m_nIndex);
        m_nSelected = 0;
    }
    if (click)
    {
        OnExecute();
        // OnExecute has cleared the pressed state itself and done its redraw, or the button was in
        // a popup, so only the reference is left to give back. A state still set, as with id 0, is
        // cleared below.
        if (m_nPressed == 0)
        {
            InternalRelease();
            return;
        }
        m_nPressed = 0;
    }
    RedrawParent(TRUE);
    InternalRelease();
}

BOOL CWVPControl::IsCursorOver() const
{
    if (!m_pParent || !m_pParent->GetSafeHwnd())
        return FALSE;
    CPoint pt;
    ::GetCursorPos(&pt);
    ::ScreenToClient(m_pParent->GetSafeHwnd(), &pt);
    return m_rcControl.PtInRect(pt);
}

BOOL CWVPControl::IsOnNonPopupBar() const
{
    // A control without a bar counts as not being on a popup.
    return !(m_pParent && m_pParent->GetPosition() == wvpBarPopup);
}

BOOL CWVPControl::SetCustomizeResizeCursor(CPoint pt)
{
    if (!IsCustomizeMode() || !IsCustomizeResizeAllow() || !m_rcControl.PtInRect(pt))
        return FALSE;
    // Outside both grips there is nothing to resize. Example: with left 100 and right 150, the
    // left grip covers x 100 to 102 and the right one 148 and 149, since PtInRect excludes 150.
    if (pt.x - m_rcControl.left >= kResizeLeftGrip && m_rcControl.right - pt.x > kResizeRightGrip)
        return FALSE;
    if (HCURSOR cursor = WVPResourceManager()->LoadCursor(IDC_WVP_RESIZE_HORZ))
        ::SetCursor(cursor);
    return TRUE;
}

// Resizes by dragging an edge and returns TRUE once the loop has run, even if it was cancelled.
// FALSE means the point is on no grip, and the caller may start a drag instead.
BOOL CWVPControl::CustomizeStartResize(CPoint pt)
{
    if (!m_pParent || !::IsWindow(m_pParent->GetSafeHwnd()) || !m_rcControl.PtInRect(pt))
        return FALSE;
    const BOOL leftEdge = pt.x - m_rcControl.left < kResizeLeftGrip;
    if (!leftEdge && m_rcControl.right - pt.x > kResizeRightGrip)
        return FALSE;
    // Keep the control while the loop runs: a command of another window may remove it.
    InternalAddRef();
    CWVPCommandBar* pBar = m_pParent;
    pBar->InternalAddRef();
    const HWND bar = pBar->GetSafeHwnd();
    CWVPCommandBarManager* manager = pBar->GetCommandBars();
    if (manager)
        manager->SetDragControl(nullptr);
    // Outstanding painting has to reach the screen now, as the lock below stops the windows from
    // drawing.
    pBar->Redraw();
    ::UpdateWindow(bar);

    CRect rc = m_rcControl;
    ::MapWindowPoints(bar, nullptr, reinterpret_cast<LPPOINT>(&rc), 2);
    CPoint grab = pt;
    ::ClientToScreen(bar, &grab);
    if (HCURSOR cursor = WVPResourceManager()->LoadCursor(IDC_WVP_RESIZE_HORZ))
        ::SetCursor(cursor);
    const HWND desktop = ::GetDesktopWindow();
    // The lock keeps other windows from painting beneath the inverted frame, since erasing it
    // would then leave traces. Only one window can be locked at a time, so this may fail; the DC
    // flag that permits drawing under the lock is added only if it worked.
    const BOOL locked = ::LockWindowUpdate(desktop);
    const HDC hdc = ::GetDCEx(desktop, nullptr, DCX_WINDOW | DCX_CACHE | (locked ? DCX_LOCKWINDOWUPDATE : 0));
    CDC dc;
    dc.Attach(hdc);
    DrawResizeFrame(&dc, rc);
    CResizeLoop loop(bar, &dc, rc, leftEdge, grab.x - (leftEdge ? rc.left : rc.right), GetCustomizeMinWidth());
    loop.Run();
    // Inverts the last frame back to the original pixels, before the DC is given up and the screen
    // is unlocked.
    DrawResizeFrame(&dc, loop.GetRect());
    // The DC belongs to the window, so it is detached and released; the CDC destructor would
    // otherwise delete it.
    dc.Detach();
    ::ReleaseDC(desktop, hdc);
    if (locked)
        ::LockWindowUpdate(nullptr);
    if (manager)
        manager->SetDragControl(this);

    // The width is taken over only if the user accepted it, it really changed, and the control is
    // still on the same bar.
    if (loop.Accepted() && loop.GetRect().Width() != rc.Width() && m_pParent == pBar)
    {
        int width = loop.GetRect().Width();
        // In a popup the control's rectangle includes the gripper, which is not part of the stored
        // width. Example: 120 on the screen with a gripper of 20 stores 100.
        if (pBar->GetPosition() == wvpBarPopup)
            width -= pBar->GetPaintManager()->GetPopupBarGripperWidth(pBar);
        SetWidth(width);
    }
    pBar->Redraw();
    pBar->InternalRelease();
    InternalRelease();
    return TRUE;
}

void CWVPControl::OnCustomizeDragOver(CWVPControl*, CPoint, int&)
{
    if (!m_pParent)
        return;
    m_pParent->SetPopuped(-1);
    m_pParent->SetSelected(-1);
}

// A press on the control that is already selected may start a resize at its edge; any other press
// starts a drag. Afterwards the original is removed or kept, depending on the drop effect.
void CWVPControl::CustomizeStartDrag(CPoint pt)
{
    CWVPCommandBar* pBar = m_pParent;
    CWVPCommandBarManager* manager = pBar ? pBar->GetCommandBars() : nullptr;
    if (!manager)
        return;
    if (manager->GetDragControl() == this && IsCustomizeResizeAllow() && CustomizeStartResize(pt))
        return;
    // Keep the control and its bar while the drag runs: the drop may remove either.
    InternalAddRef();
    pBar->InternalAddRef();
    manager->SetDragControl(this);
    pBar->Redraw();
    const int effect = manager->GetDropSource()->DoDragDrop(this, FALSE);
    // Read after the drag, because the drop may have selected another control.
    CWVPControl* pSelected = manager->GetDragControl();
    // Both a move and a drop on no target take the original off its bar; other effects, such as a
    // copy, leave it. If the drop has already changed the parent, nothing is removed here.
    if ((effect == wvpDropNone || effect == wvpDropMove) && m_pParent == pBar && GetControls())
    {
        pBar->SetPopuped(-1);
        pBar->SetSelected(-1);
        // The control is about to be removed, so it must not remain the selected one.
        if (pSelected == this)
            pSelected = nullptr;
        // The group separator stays where the control was; the first control never has one.
        if (CWVPControl* pNext = pBar->GetControl(m_nIndex + 1))
        {
            if (m_bBeginGroup)
                pNext->SetBeginGroup(TRUE);
            if (m_nIndex == 0)
                pNext->SetBeginGroup(FALSE);
        }
        // Removed only after the neighbour was found, because the lookup above needs a valid
        // m_nIndex.
        GetControls()->Remove(this);
        pBar->OnControlsChanged();
    }
    manager->SetDragControl(pSelected);
    pBar->Redraw();
    pBar->InternalRelease();
    InternalRelease();
}

// Draws a frame two pixels wide by inverting the screen, so a second call with the same rectangle
// erases it. The side strips leave out the top and bottom ones: at a height of 22 they are 18
// high. Corners inverted twice would otherwise stay unmarked.
void AFX_CDECL CWVPControl::DrawResizeFrame(CDC* pDC, CRect rc)
{
    pDC->PatBlt(rc.left, rc.top, rc.Width(), 2, DSTINVERT);
    pDC->PatBlt(rc.left, rc.bottom - 2, rc.Width(), 2, DSTINVERT);
    pDC->PatBlt(rc.left, rc.top + 2, 2, rc.Height() - 4, DSTINVERT);
    pDC->PatBlt(rc.right - 2, rc.top + 2, 2, rc.Height() - 4, DSTINVERT);
}

HRESULT CWVPControl::GetAccessibleParent(IDispatch** ppdispParent)
{
    if (!ppdispParent)
        return E_INVALIDARG;
    *ppdispParent = nullptr;
    // Success requires a bar with a dispatch pointer; TRUE adds the reference that the caller has
    // to release.
    if (!m_pParent)
        return E_FAIL;
    *ppdispParent = m_pParent->GetIDispatch(TRUE);
    return *ppdispParent ? S_OK : E_FAIL;
}

// The popup bar, if there is one, is the control's only accessible child, and GetAccessibleChild
// returns it for index 1.
HRESULT CWVPControl::GetAccessibleChildCount(LONG* pcountChildren)
{
    if (!pcountChildren)
        return E_INVALIDARG;
    *pcountChildren = GetCommandBar() ? 1 : 0;
    return S_OK;
}

HRESULT CWVPControl::GetAccessibleChild(VARIANT varChild, IDispatch** ppdispChild)
{
    if (!ppdispChild)
        return E_INVALIDARG;
    *ppdispChild = nullptr;
    if (WVPGetChildIndex(varChild) == 1 && GetCommandBar())
        *ppdispChild = GetCommandBar()->GetIDispatch(TRUE);
    return *ppdispChild ? S_OK : S_FALSE;
}

// Joins the caption without its mnemonic marks and the shortcut by a tab. Example: "&Open" with
// "Ctrl+O" gives "Open\tCtrl+O".
CString CWVPControl::GetAccessibleCaption() const
{
    CString name = CWVPPaintManager::StripMnemonics(GetCaption());
    const CString shortcut = GetShortcutText();
    if (!shortcut.IsEmpty())
        name += L"\t" + shortcut;
    return name;
}

HRESULT CWVPControl::GetAccessibleName(VARIANT varChild, BSTR* pszName)
{
    if (WVPGetChildIndex(varChild) != 0 || !pszName)
        return E_INVALIDARG;
    CString name = GetAccessibleCaption();
    // A control with neither caption nor shortcut, such as a pure icon button, is named by its
    // tooltip.
    if (name.IsEmpty())
        name = GetTooltip();
    *pszName = WVPAllocAccessibleText(name);
    return S_OK;
}

HRESULT CWVPControl::GetAccessibleDescription(VARIANT varChild, BSTR* pszDescription)
{
    if (WVPGetChildIndex(varChild) != 0 || !pszDescription)
        return E_INVALIDARG;
    *pszDescription = WVPAllocAccessibleText(GetDescription());
    return S_OK;
}

HRESULT CWVPControl::GetAccessibleRole(VARIANT varChild, VARIANT* pvarRole)
{
    if (WVPGetChildIndex(varChild) != 0 || !pvarRole)
        return E_INVALIDARG;
    if (!m_pParent || !m_pParent->GetSafeHwnd())
        return E_FAIL;
    V_VT(pvarRole) = VT_I4;
    // The type of the bar decides the role: a button on ordinary bars, with its own role if it
    // opens a popup, and a menu item elsewhere.
    const int type = m_pParent->GetType();
    if (type == wvpBarTypeNormal || type == 3)
        V_I4(pvarRole) = GetCommandBar() ? kRoleButtonMenu : kRolePushButton;
    else
        V_I4(pvarRole) = kRoleMenuItem;
    return S_OK;
}

HRESULT CWVPControl::GetAccessibleState(VARIANT varChild, VARIANT* pvarState)
{
    if (WVPGetChildIndex(varChild) != 0 || !pvarState)
        return E_INVALIDARG;
    // Collects independent bits. Example: a visible, enabled control that is selected and checked
    // gives 0x100000, 0x86 and 0x10, together 0x100096.
    LONG state = kStateFocusable;
    if (m_nSelected)
        state |= kStateSelectedFocusedHot;
    if (!m_pParent || !::IsWindowVisible(m_pParent->GetSafeHwnd()) || !IsVisible(0))
        state |= kStateInvisible;
    if (!GetEnabled())
        state |= kStateUnavailable;
    if (GetChecked())
        state |= kStateChecked;
    if (GetPressed())
        state |= kControlStatePressed;
    if (GetCommandBar())
        state |= kStateHasPopup;
    V_VT(pvarState) = VT_I4;
    V_I4(pvarState) = state;
    return S_OK;
}

HRESULT CWVPControl::GetAccessibleDefaultAction(VARIANT varChild, BSTR* pszDefaultAction)
{
    if (WVPGetChildIndex(varChild) != 0 || !pszDefaultAction)
        return E_INVALIDARG;
    *pszDefaultAction = ::SysAllocString(L"Click");
    return S_OK;
}

HRESULT CWVPControl::AccessibleLocation(LONG* pxLeft, LONG* pyTop, LONG* pcxWidth, LONG* pcyHeight, VARIANT varChild)
{
    if (WVPGetChildIndex(varChild) != 0 || !pxLeft || !pyTop || !pcxWidth || !pcyHeight)
        return E_INVALIDARG;
    *pxLeft = *pyTop = *pcxWidth = *pcyHeight = 0;
    if (!m_pParent || !m_pParent->GetSafeHwnd() || !IsVisible(0))
        return S_OK;
    CRect rc = m_rcControl;
    ::MapWindowPoints(m_pParent->GetSafeHwnd(), nullptr, reinterpret_cast<POINT*>(&rc), 2);
    *pxLeft = rc.left;
    *pyTop = rc.top;
    *pcxWidth = rc.Width();
    *pcyHeight = rc.Height();
    return S_OK;
}

HRESULT CWVPControl::AccessibleHitTest(LONG xLeft, LONG yTop, VARIANT* pvarChild)
{
    if (!pvarChild || !m_pParent || !m_pParent->GetSafeHwnd())
        return E_INVALIDARG;
    CPoint pt(xLeft, yTop);
    ::ScreenToClient(m_pParent->GetSafeHwnd(), &pt);
    CRect client;
    ::GetClientRect(m_pParent->GetSafeHwnd(), &client);
    // The control's rectangle may reach beyond the visible client area, so the point has to lie in
    // both.
    if (!client.PtInRect(pt) || !m_rcControl.PtInRect(pt))
    {
        V_VT(pvarChild) = VT_EMPTY;
        return S_FALSE;
    }
    V_VT(pvarChild) = VT_I4;
    V_I4(pvarChild) = CHILDID_SELF;
    return S_OK;
}

HRESULT CWVPControl::AccessibleSelect(LONG, VARIANT varChild)
{
    if (WVPGetChildIndex(varChild) != 0)
        return E_INVALIDARG;
    if (!m_pParent || !m_pParent->GetSafeHwnd())
        return S_FALSE;
    // The bar tracks as if the keyboard had entered it, with this control selected.
    m_pParent->SetTrackingMode(TRUE, FALSE, TRUE);
    m_pParent->SetSelected(m_nIndex, TRUE);
    return S_OK;
}

HRESULT CWVPControl::AccessibleDoDefaultAction(VARIANT varChild)
{
    if (WVPGetChildIndex(varChild) != 0)
        return E_INVALIDARG;
    OnClick(TRUE, CPoint(0, 0));
    return S_OK;
}
