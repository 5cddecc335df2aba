#include "uilib/commandbars/CommandBarList.h"

#include "uilib/commandbars/BarExchangeOptions.h"
#include "uilib/commandbars/CommandBar.h"
#include "uilib/foundation/PropExchangeArchive.h"

CWVPCommandBarList::~CWVPCommandBarList()
{
    RemoveAll();
}

void CWVPCommandBarList::Add(CWVPCommandBar* pBar)
{
    if (!pBar)
        return;
    pBar->InternalAddRef();
    m_bars.push_back(pBar);
}

BOOL CWVPCommandBarList::Contains(CWVPCommandBar* pBar) const
{
    for (CWVPCommandBar* pEntry : m_bars)
        if (pEntry == pBar)
            return TRUE;
    return FALSE;
}

CWVPCommandBar* CWVPCommandBarList::FindCommandBar(UINT barId) const
{
    for (CWVPCommandBar* pEntry : m_bars)
        if (pEntry->GetBarID() == barId)
            return pEntry;
    return nullptr;
}

void CWVPCommandBarList::RemoveAll()
{
    std::vector<CWVPCommandBar*> bars;
    bars.swap(m_bars);
    for (CWVPCommandBar* pEntry : bars)
        pEntry->InternalRelease();
}

void AFXAPI WVPCheckLoadedCount(CWVPPropExchange* pPX, DWORD count)
{
    if (!pPX || !pPX->IsLoading() || !pPX->IsBinaryStream())
        return;
    CFile* pFile = static_cast<CWVPPropExchangeArchive*>(pPX)->GetArchiveRef().GetFile();
    if (pFile && ULONGLONG(count) > pFile->GetLength())
        AfxThrowArchiveException(CArchiveException::endOfFile, nullptr);
}

CObject* AFXAPI WVPCreateSavedObject(CWVPPropExchange* pSection, CRuntimeClass* pBase)
{
    CObject* pObject = nullptr;
    if (!pSection->ExchangeObjectInstance(pObject, pBase) || !pObject)
        AfxThrowArchiveException(CArchiveException::badClass, nullptr);
    return pObject;
}
