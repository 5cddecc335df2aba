#include "uilib/commandbars/ControlWorkspaceActions.h"
#include "platform/mfc/MDIFrameWnd.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/ListControlItems.h"
#include "uilib/tabs/TabClientWnd.h"

IMPLEMENT_SERIAL(CWVPControlWorkspaceActions, CWVPControlButton, VERSIONABLE_SCHEMA | 0x21)

namespace
{
const int kFirstWorkspaceAction = WVP_ID_WORKSPACE_MOVEPREVIOUS;
const int kLastWorkspaceAction = WVP_ID_WORKSPACE_NEWVERTICAL;

BOOL IsWorkspaceItem(const CWVPControl*, const CWVPControl* pItem)
{
    return pItem->GetID() >= kFirstWorkspaceAction && pItem->GetID() <= kLastWorkspaceAction;
}

// The tab client that has taken over the MDI client of the bar's frame, if any.
CWVPTabClientWnd* FindTabClient(CWVPCommandBar* pBar)
{
    CFrameWnd* pFrame = pBar ? pBar->GetSiteFrame() : nullptr;
    if (!pFrame || !pFrame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)))
        return nullptr;
    const HWND client = static_cast<CMDIFrameWnd*>(pFrame)->m_hWndMDIClient;
    return client ? dynamic_cast<CWVPTabClientWnd*>(CWnd::FromHandlePermanent(client)) : nullptr;
}
} // namespace

CWVPControlWorkspaceActions::CWVPControlWorkspaceActions()
{
    m_nType = wvpControlButton;
}

void CWVPControlWorkspaceActions::OnCalcDynamicSize(DWORD)
{
    if (!m_pParent)
        return;
    CWVPTabClientWnd* pTabs = FindTabClient(m_pParent);
    if (!pTabs)
    {
        // A frame without tab groups has no actions: the items of an earlier layout go and the
        // control keeps its hide flags.
        WVPRemoveGeneratedItems(this, IsWorkspaceItem);
        return;
    }
    if (!WVPBeginListRebuild(this, IsWorkspaceItem))
        return;
    SetHideFlags(WVP_HIDE_HIDDEN);
    // One item for each action the active child's tab allows, captioned from the program's strings.
    int added = 0;
    for (int id = kFirstWorkspaceAction; id <= kLastWorkspaceAction; ++id)
    {
        if (!pTabs->IsWorkspaceCommandEnabled(id, nullptr))
            continue;
        CString text;
        text.LoadString(UINT(id));
        CWVPControl* pItem = m_pControls->AddByType(wvpControlButton, id, L"", GetIndex() + 1 + added, TRUE);
        if (!pItem)
            break;
        ++added;
        pItem->SetCaption(text);
        pItem->SetFlags(pItem->GetFlags() | WVP_CONTROLFLAG_MANUALUPDATE);
    }
}
