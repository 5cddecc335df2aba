#include "uilib/ribbon/RibbonControlSystemRecentFileList.h"

#include "platform/mfc/RecentFileList.h"
#include "uilib/commandbars/ControlRecentFileList.h"
#include "uilib/commandbars/Controls.h"
#include "uilib/commandbars/ListControlItems.h"

IMPLEMENT_SERIAL(CWVPRibbonControlSystemRecentFileList, CWVPRibbonControlSystemPopupBarListCaption,
                 VERSIONABLE_SCHEMA | 0x21)

namespace
{
// Updated by the application, and showing the full path as its tooltip even on a menu.
const DWORD kFileItemFlags = WVP_CONTROLFLAG_MANUALUPDATE | WVP_CONTROLFLAG_SHOWPOPUPTOOLTIP;
const int kMaxNumbered = 9;

int g_recentListSize = 0; // the size of the list whose items are being removed

BOOL IsFileItem(const CWVPControl* pList, const CWVPControl* pItem)
{
    const int first = static_cast<const CWVPRibbonControlSystemRecentFileList*>(pList)->GetFirstMruId();
    return pItem->IsKindOf(RUNTIME_CLASS(CWVPRibbonControlSystemPopupBarListItem)) && pItem->GetID() >= first &&
           pItem->GetID() <= first + g_recentListSize;
}
} // namespace

CWVPRibbonControlSystemRecentFileList::CWVPRibbonControlSystemRecentFileList()
{
}

int CWVPRibbonControlSystemRecentFileList::GetFirstMruId() const
{
    return WVP_ID_FILE_MRU_FIRST;
}

CRecentFileList* CWVPRibbonControlSystemRecentFileList::GetRecentFileList()
{
    CWinApp* app = AfxGetApp();
    return app ? app->m_pRecentFileList : nullptr;
}

CString AFX_CDECL CWVPRibbonControlSystemRecentFileList::FormatFileCaption(LPCWSTR title, int number)
{
    // Only the files that have a mnemonic digit are numbered in the list.
    return WVPFormatMenuCaption(title, number >= 1 && number <= kMaxNumbered ? number : 0);
}

CString AFX_CDECL CWVPRibbonControlSystemRecentFileList::GetFileTitle(const CString& path)
{
    int start = 0;
    for (int i = 0; i < path.GetLength(); ++i)
        if (path[i] == L'\\' || path[i] == L'/' || path[i] == L':')
            start = i + 1;
    return path.Mid(start).Left(kMaxTitleLength);
}

void CWVPRibbonControlSystemRecentFileList::OnCalcDynamicSize(DWORD)
{
    CRecentFileList* pList = GetRecentFileList();
    if (!pList || !m_pControls)
        return;
    // The items of the previous layout go first, also when the list has become empty since.
    g_recentListSize = pList->GetSize();
    WVPRemoveGeneratedItems(this, IsFileItem);
    if (IsCustomizeMode())
    {
        SetHideFlags(0);
        SetEnabled(TRUE);
        return;
    }
    for (int i = 0; i < pList->GetSize(); ++i)
    {
        const CString path = (*pList)[i];
        if (path.IsEmpty())
            break;
        CControlFileItem* pItem = new CControlFileItem;
        m_pControls->AddControl(pItem, GetFirstMruId() + i, L"", GetIndex() + 1 + i, TRUE);
        pItem->SetCaption(FormatFileCaption(GetFileTitle(path), i + 1));
        pItem->SetFlags(kFileItemFlags);
        pItem->SetTooltip(path);
        pItem->SetDescription(L"");
    }
}
