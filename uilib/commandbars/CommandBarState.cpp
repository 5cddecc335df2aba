// The saved state of bars: the keys of every bar, tool bar and popup bar, and the passes that
// turn links from popup controls to their bars into bar ids before saving and back after loading.
#include "uilib/commandbars/BarExchangeOptions.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/CommandBarList.h"
#include "uilib/commandbars/Control.h"
#include "uilib/commandbars/ControlComboBoxList.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/MenuBar.h"
#include "uilib/commandbars/PopupBar.h"
#include "uilib/commandbars/ToolBar.h"
#include "uilib/foundation/PropExchange.h"

namespace
{
// Schemas after which a value is in the stream ("above N").
const UINT kAboveIconSize = 2;
// The tests use "greater than": a stream of schema 17 holds no button size, one of schema 18 does.
const UINT kAboveButtonSize = 17;
const UINT kAboveDefaultButtonStyle = 18;
const UINT kAboveCloseable = 6;
const UINT kAboveContextMenuPresent = 7;
const UINT kAboveCustomizeDialog = 16;
const UINT kAbovePopupBorders = 3;
const UINT kAboveDoubleGripper = 8;
const UINT kAbovePopupContextMenu = 18;
// Popup bars of states below this schema always had a gripper.
const UINT kPopupGripperSchema = 20;
const int kMenuBarType = 0;

// Carries an unsigned value through the exchange's long. A value above 0x7FFFFFFF travels as a
// negative number and the cast back restores the same bits. The variable is written only on
// loading.
void ExchangeUInt(CWVPPropExchange* pPX, LPCWSTR name, UINT& value, long defaultValue)
{
    long saved = long(value);
    WVPExchangeLong(pPX, name, saved, defaultValue);
    if (pPX->IsLoading())
        value = UINT(saved);
}

void ExchangeInt(CWVPPropExchange* pPX, LPCWSTR name, int& value, long defaultValue)
{
    long saved = value;
    WVPExchangeLong(pPX, name, saved, defaultValue);
    if (pPX->IsLoading())
        value = int(saved);
}

// A loaded value that no program writes: the stream is damaged.
void RefuseUnless(BOOL valid)
{
    // The exchange functions of the bars return nothing, so an exception is how a refused value
    // abandons the whole load.
    if (!valid)
        AfxThrowArchiveException(CArchiveException::badIndex, nullptr);
}
} // namespace

// Saving and loading run through the same calls, which keeps one order of values for both. A value
// added by a later schema is guarded by a schema test, and its member keeps what it had when the
// stream is older.
void CWVPCommandBar::DoPropExchange(CWVPPropExchange* pPX)
{
    const UINT schema = pPX->GetSchema();
    int type = m_barType, position = m_barPosition;
    ExchangeInt(pPX, L"Type", type, 1);
    ExchangeInt(pPX, L"Position", position, 0);
    if (pPX->IsLoading())
    {
        // Checked on the locals, so a refused type or position does not reach the members.
        RefuseUnless(type >= wvpBarTypeMenuBar && type <= wvpBarTypePopup && position >= wvpBarTop &&
                     position <= wvpBarNone);
        m_barType = type;
        m_barPosition = position;
    }
    ExchangeUInt(pPX, L"BarID", m_nBarID, 0);
    long flags = long(m_dwFlags), style = long(m_dwStyle);
    WVPExchangeLong(pPX, L"Flags", flags, 0);
    WVPExchangeLong(pPX, L"Style", style, 0);
    WVPExchangeString(pPX, L"Title", m_strTitle, L"");
    WVPExchangeBool(pPX, L"Customizable", m_bCustomizable, TRUE);
    ExchangeInt(pPX, L"MRUWidth", m_nMRUWidth, 0);
    if (pPX->IsLoading())
    {
        m_nMRUWidth = CWVPControl::ClampExtent(m_nMRUWidth);
        m_dwFlags = DWORD(flags);
        m_dwStyle = DWORD(style);
    }
    if (schema > kAboveIconSize)
        WVPExchangeSize(pPX, L"IconSize", m_szIcons, CSize(0, 0));
    // Stands outside the schema test, so the size is clamped even when the stream held none.
    if (pPX->IsLoading())
        m_szIcons = CWVPControl::ClampIconSize(m_szIcons);
    const BAR_EXCHANGE_OPTIONS* options = WVPGetBarExchangeOptions(pPX);
    // Must come before the controls are exchanged below, so that the collection already knows its
    // manager while it loads.
    if (pPX->IsLoading() && options)
    {
        m_pCommandBars = options->pCommandBars;
        m_pControls->SetCommandBars(m_pCommandBars);
    }
    if (schema > kAboveButtonSize)
    {
        WVPExchangeSize(pPX, L"ButtonSize", m_szButtons, CSize(0, 0));
        if (pPX->IsLoading())
            m_szButtons = CSize(CWVPControl::ClampExtent(m_szButtons.cx), CWVPControl::ClampExtent(m_szButtons.cy));
        WVPExchangeBool(pPX, L"ShowTextBelowIcons", m_bTextBelow, kTextBelowIconsDefault);
        BOOL animation = IsAnimationEnabled();
        WVPExchangeBool(pPX, L"EnableAnimation", animation, FALSE);
        if (pPX->IsLoading())
            EnableAnimation(animation);
    }
    if (schema > kAboveDefaultButtonStyle)
        ExchangeInt(pPX, L"DefaultButtonStyle", m_nDefaultButtonStyle, 0);
    // Without a Controls section the bar's collection is left as it is.
    CWVPPropExchangeSectionRef controls(pPX->GetSection(L"Controls"));
    if (static_cast<CWVPPropExchange*>(controls))
        m_pControls->DoPropExchange(controls);
    // Runs when the bar's common values and controls are in place, but before a tool bar or popup
    // bar has read its own values, since both call this function first.
    if (pPX->IsLoading())
        OnControlsChanged();
}

// Lists this bar and then lets its controls continue with the same counter, list and options, so
// that numbering runs on through the whole pass.
void CWVPCommandBar::CollectCommandBars(UINT& counter, CWVPCommandBarList* pList, BAR_EXCHANGE_OPTIONS* pOptions)
{
    // Ends the pass for a bar reached a second time, which would otherwise be listed and numbered
    // twice, or followed without end if bars link in a circle.
    if (pList->Contains(this))
        return;
    pList->Add(this);
    // Tool bars keep their ids, as do other bars with a nonzero id below kFirstCollectedBarId. The
    // rest are numbered in order of discovery: the first gets the counter's value, the second that
    // value plus one. Ids at or above the limit are given afresh on each pass, so they cannot
    // clash with the new ones.
    if (!IsKindOf(RUNTIME_CLASS(CWVPToolBar)) && (m_nBarID == 0 || m_nBarID >= kFirstCollectedBarId))
        m_nBarID = counter++;
    m_pControls->CollectCommandBars(counter, pList, pOptions);
}

void CWVPCommandBar::RestoreCommandBarLinks(CWVPCommandBarList* pList)
{
    m_pControls->RestoreCommandBarLinks(pList);
}

void CWVPToolBar::DoPropExchange(CWVPPropExchange* pPX)
{
    // The base must run first: it reads the type and position that are checked next.
    CWVPCommandBar::DoPropExchange(pPX);
    // A tool bar is never a popup, nor placed as one; only a menu bar has the menu bar's type.
    if (pPX->IsLoading())
        RefuseUnless(m_barType != wvpBarTypePopup && m_barPosition != wvpBarPopup &&
                     m_barPosition != WVP_COMBO_LIST_POSITION &&
                     (m_barType != kMenuBarType || IsKindOf(RUNTIME_CLASS(CWVPMenuBar))));
    const UINT schema = pPX->GetSchema();
    WVPExchangeBool(pPX, L"BuiltIn", m_bBuiltIn, TRUE);
    WVPExchangeBool(pPX, L"TearOff", m_bTearOff, FALSE);
    if (schema > kAboveCloseable)
        WVPExchangeBool(pPX, L"Closeable", m_bCloseable, TRUE);
    if (schema > kAboveContextMenuPresent)
        WVPExchangeBool(pPX, L"ContextMenuPresent", m_bContextMenuPresent, TRUE);
    // The else below belongs to this test. A menu bar loaded from a state of schema 16 or lower
    // ends up not closeable, even if Closeable was just read as TRUE.
    if (schema > kAboveCustomizeDialog)
        WVPExchangeBool(pPX, L"CustomizeDialogPresent", m_bCustomizeDialogPresent, TRUE);
    // Menu bars of older states could not be closed whatever they held.
    else if (pPX->IsLoading() && m_barType == kMenuBarType)
        m_bCloseable = FALSE;
}

void CWVPPopupBar::DoPropExchange(CWVPPropExchange* pPX)
{
    CWVPCommandBar::DoPropExchange(pPX);
    const UINT schema = pPX->GetSchema();
    long tearOffId = long(m_nTearOffId);
    WVPExchangeBool(pPX, L"TearOffPopup", m_bTearOffPopup, FALSE);
    WVPExchangeString(pPX, L"TearOffCaption", m_strTearOffCaption, L"");
    WVPExchangeLong(pPX, L"TearOffId", tearOffId, 0);
    ExchangeInt(pPX, L"TearOffWidth", m_nTearOffWidth, 0);
    if (pPX->IsLoading())
        m_nTearOffId = UINT(tearOffId);
    if (schema > kAbovePopupBorders)
    {
        WVPExchangeRect(pPX, L"Borders", m_rcSavedBorders, CRect(2, 4, 2, 4));
        WVPExchangeBool(pPX, L"ShowShadow", m_bShowShadow, TRUE);
    }
    if (schema > kAboveDoubleGripper)
        WVPExchangeBool(pPX, L"DoubleGripper", m_bDoubleGripper, FALSE);
    // Applies to schemas up to 19; from 20 on this step leaves the gripper alone.
    if (pPX->IsLoading() && schema < kPopupGripperSchema)
        SetShowGripper(TRUE);
    if (schema > kAbovePopupContextMenu)
        WVPExchangeBool(pPX, L"ContextMenu", m_bContextMenu, FALSE);
}
