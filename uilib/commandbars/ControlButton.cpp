/*
 * Turns clicks, keys and mouse releases into execution of a command. OnClick handles the press: in
 * customize mode it starts a drag, from the keyboard it executes, and on a bar that is not a popup
 * it hands over to ClickToolBarButton. On a menu the mouse press does nothing and OnLButtonUp
 * executes instead.
 */
#include "uilib/commandbars/ControlButton.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/foundation/PropExchange.h"

IMPLEMENT_SERIAL(CWVPControlButton, CWVPControl, VERSIONABLE_SCHEMA | 0x21)

CWVPControlButton::CWVPControlButton()
{
    m_nType = wvpControlButton;
}

void CWVPControlButton::OnClick(BOOL keyboard, CPoint pt)
{
    if (!GetEnabled())
        return;
    if (IsCustomizeMode())
    {
        if (m_pParent)
        {
            m_pParent->SetPopuped(-1);
            m_pParent->SetSelected(-1);
            CustomizeStartDrag(pt);
        }
        return;
    }
    (void)pt;
    if (keyboard)
    {
        OnExecute();
        return;
    }
    if (m_pParent && m_pParent->GetType() != wvpBarTypePopup)
        ClickToolBarButton(m_rcControl);
}

void CWVPControlButton::OnLButtonUp(CPoint)
{
    if (GetEnabled() && m_pParent &&
        (m_pParent->GetType() == wvpBarTypePopup || m_pParent->GetPosition() == wvpBarPopup))
        OnExecute();
}

void CWVPControlButton::Copy(CWVPControl* pSource, BOOL recursive)
{
    CWVPControl::Copy(pSource, recursive);
}

CWVPControl* CWVPControlButton::Clone(BOOL recursive)
{
    // Creating through the runtime class gives a derived button a clone of its own class.
    CWVPControl* pClone = static_cast<CWVPControl*>(GetRuntimeClass()->CreateObject());
    pClone->Copy(this, recursive);
    return pClone;
}

void CWVPControlButton::DoPropExchange(CWVPPropExchange* pPX)
{
    CWVPControl::DoPropExchange(pPX);
    // Older states kept the button style apart from the control's keys.
    if (pPX->GetSchema() < kSchemaControlStyle)
    {
        // The exchange works on a long, so the int style passes through a local.
        long style = m_nStyle;
        WVPExchangeLong(pPX, L"Style", style, 0);
        if (pPX->IsLoading())
            m_nStyle = int(style);
    }
}
