/*
 * Fills a popup with check items for a tool bar's buttons and carries out the chosen one. AddItems
 * links each item to the bar and to a button index, while the last item keeps the default index of
 * -1 and so becomes the reset item. OnExecute closes the popups first, then resets the bar or
 * toggles the button and lays the frame out again.
 */
#include "uilib/commandbars/ControlCustomizeItem.h"
#include "uilib/commandbars/CommandBarManager.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/ToolBar.h"

IMPLEMENT_DYNCREATE(CWVPControlCustomizeItem, CWVPControlButton)

namespace
{
const LPCWSTR kResetCaption = L"&Reset Toolbar";
} // namespace

void AFX_CDECL CWVPControlCustomizeItem::AddItems(CWVPToolBar* pBar, CWVPCommandBar* pPopup)
{
    if (!pBar || !pPopup)
        return;
    CWVPControls* items = pPopup->GetControls();
    for (int i = 0; i < pBar->GetControlCount(); ++i)
    {
        CWVPControl* pButton = pBar->GetControl(i);
        // Temporary controls get no item, yet i still counts them, so m_nButton remains a real
        // index into the bar. With a temporary control at index 1 of three, the items carry 0 and
        // 2.
        if (pButton->IsTemporary())
            continue;
        auto* pItem = static_cast<CWVPControlCustomizeItem*>(
            items->AddControl(new CWVPControlCustomizeItem, WVP_ID_CUSTOMIZEITEM, L"", -1, TRUE));
        pItem->m_pBar = pBar;
        pItem->m_nButton = i;
        pItem->SetCaption(pButton->GetCaption());
        pItem->SetIconId(pButton->GetIconId());
        pItem->SetChecked(!(pButton->GetHideFlags() & WVP_HIDE_HIDDEN));
        pItem->SetFlags(pItem->GetFlags() | WVP_CONTROLFLAG_MANUALUPDATE);
    }
    auto* pReset = static_cast<CWVPControlCustomizeItem*>(
        items->AddControl(new CWVPControlCustomizeItem, WVP_ID_CUSTOMIZEITEM, L"", -1, TRUE));
    pReset->m_pBar = pBar;
    pReset->SetCaption(kResetCaption);
    // The count already includes the reset item, so the separator appears only when something
    // stands above it.
    pReset->SetBeginGroup(items->GetCount() > 1);
    pReset->SetFlags(pReset->GetFlags() | WVP_CONTROLFLAG_MANUALUPDATE);
}

void CWVPControlCustomizeItem::OnExecute()
{
    CWVPToolBar* pBar = m_pBar;
    if (!pBar)
        return;
    if (CWVPCommandBarManager* manager = pBar->GetCommandBars())
        manager->ClosePopups();
    if (IsResetItem())
    {
        pBar->Reset(TRUE);
        return;
    }
    CWVPControl* pButton = pBar->GetControl(m_nButton);
    if (!pButton)
        return;
    // Toggles the button: a hidden one is shown, a shown one hidden.
    pButton->SetVisible((pButton->GetHideFlags() & WVP_HIDE_HIDDEN) != 0);
    pBar->OnControlsChanged();
    if (CWVPCommandBarManager* manager = pBar->GetCommandBars())
        manager->RelayoutFrame(FALSE);
}
